#!/usr/bin/env python3
# Writes the checker's fixture games: one folder per case, each a variant of the clean game that
# plants the findings its case name says (CR LF, Windows-1250). Run from this folder.
import os

CLEAN = """[Glowne]
Nazwa=Próba
Naglowek1=*** PRÓBA ***
Naglowek=1
[0]
Linia1=PRÓBA
Pierwsza=Nowa gra
Druga=Wczytaj zapisaną grę
Trzecia=Koniec
PierwszaNr=1
DrugaNr=-2
TrzeciaNr=-1
[1]
Text=Stoisz na rozstajach. Na ziemi leży lina.
Dodaj=[lina] 
Pierwsza=Idź w lewo
Druga=Idź w prawo
PierwszaNr=2
DrugaNr=3
[2]
Text=Urwisko. Schodzisz po linie i zostawiasz ją na haku.
Usun1=[lina] 
Pierwsza=Idź dalej
PierwszaNr=3
[3]
Text=Dolina. Koniec drogi.
Pierwsza=Zakończ grę
Druga=Od nowa
PierwszaNr=-1
DrugaNr=0
"""

LONG = ' '.join(['Bardzo długi opis drogi przez góry, który nie mieści się na ekranie.'] * 14)

def variant(*edits):
    text = CLEAN
    for old, new in edits:
        assert old in text, old
        text = text.replace(old, new, 1)
    return text

CASES = {
    'clean': CLEAN,
    'missing_target': variant(('Pierwsza=Idź dalej\nPierwszaNr=3', 'Pierwsza=Idź dalej\nPierwszaNr=7')),
    'stuck': variant(('Pierwsza=Idź dalej\nPierwszaNr=3\n', '')),
    'stuck_start': variant(('Pierwsza=Nowa gra\nDruga=Wczytaj zapisaną grę\nTrzecia=Koniec\n', ''),
                           ('PierwszaNr=1\nDrugaNr=-2\nTrzeciaNr=-1\n', '')),
    'no_start': variant(('[0]\nLinia1=PRÓBA\nPierwsza=Nowa gra\nDruga=Wczytaj zapisaną grę\n'
                         'Trzecia=Koniec\nPierwszaNr=1\nDrugaNr=-2\nTrzeciaNr=-1\n', '')),
    'bad_names': CLEAN + '[007]\nText=a\n[+5]\nText=b\n[abc]\nText=c\n[1 2]\nText=d\n[ ]\nText=e\n'
                 '[-2]\nText=f\n[-1]\nText=g\n',
    'case_twin': CLEAN + '[glowne]\nNazwa=Inna\n[Ż]\nText=x\n[ż]\nText=y\n',
    'text_overflow': variant(('Text=Dolina. Koniec drogi.', 'Text=' + LONG)),
    'overflow_header_off': variant(('Naglowek=1', 'Naglowek=0'),
                                   ('Text=Dolina. Koniec drogi.', 'Text=' + LONG)),
    'overflow_wide_header': variant(('Naglowek1=*** PRÓBA ***', 'Naglowek1=' + 'ab ' * 40),
                                    ('Text=Dolina. Koniec drogi.', 'Text=' + LONG[:750])),
    'unreachable': CLEAN + '[4]\nText=Nikt tu nie trafi.\nPierwsza=Wróć\nPierwszaNr=0\n',
    'empty_target': variant(('Druga=Od nowa\nPierwszaNr=-1\nDrugaNr=0', 'Druga=Od nowa\nPierwszaNr=-1\nDrugaNr=')),
    'target_without_label': variant(('DrugaNr=0\n', 'DrugaNr=0\nTrzeciaNr=1\n')),
    'non_decimal_target': variant(('PierwszaNr=2\nDrugaNr=3', 'PierwszaNr=0x2\nDrugaNr= 3'),
                                  ('DrugaNr=0\n', 'DrugaNr=000\n'),
                                  ('PierwszaNr=3\n', 'PierwszaNr=3a\n')),
    'empty_text': variant(('Text=Dolina. Koniec drogi.', 'Text=')) + '[4]\nPierwsza=x\nPierwszaNr=0\n',
    'remove_never_added': variant(('Usun1=[lina] ', 'Usun1=[lina] \nUsun2=[klucz] ')),
    'wide_line': variant(('Naglowek1=*** PRÓBA ***', 'Naglowek1=' + '=' * 75),
                         ('Linia1=PRÓBA', 'Linia1=' + 'x' * 80)),
    'wide_header_hidden': variant(('Naglowek=1', 'Naglowek=0'),
                                  ('Naglowek1=*** PRÓBA ***', 'Naglowek1=' + '=' * 75)),
    'duplicate_key': variant(('Dodaj=[lina] \n', 'Dodaj=[lina] \ntext=Druga treść\n')),
}

# Games for random walks (written to ../walk): every paragraph reachable from every other one
# (with an ending and the -2 choice on the way), one that gets stuck and one that never ends.
WALKS = {
    'cycle': """[Glowne]
Nazwa=Krąg
[0]
Pierwsza=Nowa gra
Druga=Wczytaj zapisaną grę
PierwszaNr=1
DrugaNr=-2
[1]
Text=Jeden.
Dodaj=[a]
Pierwsza=Do dwóch
Druga=Do trzech
PierwszaNr=2
DrugaNr=3
[2]
Text=Dwa.
Dodaj=[b]
Pierwsza=Do trzech
Druga=Do jednego
PierwszaNr=3
DrugaNr=1
[3]
Text=Trzy.
Usun1=[a]
Pierwsza=Do czterech
Druga=Wczytaj
PierwszaNr=4
DrugaNr=-2
[4]
Text=Cztery.
Pierwsza=Koniec
Druga=Do jednego
Trzecia=Od nowa
PierwszaNr=-1
DrugaNr=1
TrzeciaNr=0
""",
    'stuck': """[0]
Pierwsza=Nowa gra
PierwszaNr=1
[1]
Text=Jeden.
Pierwsza=Dalej
PierwszaNr=5
""",
    'loop': """[0]
Pierwsza=Nowa gra
PierwszaNr=1
[1]
Text=Jeden.
Dodaj=x
Pierwsza=Dalej
PierwszaNr=1
""",
}

def write(folder, text):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'game.pgt'), 'w', encoding='cp1250', newline='\r\n') as f:
        f.write(text)

for name, text in CASES.items():
    write(name, text)
for name, text in WALKS.items():
    write(os.path.join('..', 'walk', name), text)
