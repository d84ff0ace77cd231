#!/usr/bin/env python3
"""Writes the story-map fixture games (Windows-1250, CR LF), so they can be read and remade."""
import pathlib

HERE = pathlib.Path(__file__).parent

def game(sections):
    lines = []
    for name, entries in sections:
        lines.append(f"[{name}]")
        lines += [f"{k}={v}" for k, v in entries]
    return ("\r\n".join(lines) + "\r\n").encode("cp1250")

# Every kind of target the player knows, and names it cannot reach.
specials = [
    ("Glowne", [("Nazwa", "Próba mapy"), ("Autor", "test")]),
    ("0", [("Pierwsza", "Nowa gra"), ("Druga", "Wczytaj"), ("Trzecia", "Koniec"), ("Czwarta", ""),
           ("PierwszaNr", "1"), ("DrugaNr", "-2"), ("TrzeciaNr", "-1"), ("CzwartaNr", "3")]),
    ("1", [("Text", "Stoisz na \"rozstaju\" dróg \\ wiatr szarpie płaszcz i kaptur."),
           ("Pierwsza", "Na północ"), ("Druga", "Na wschód"), ("Trzecia", "Do jaskini"),
           ("Czwarta", "Wróć"),
           ("PierwszaNr", "012"), ("DrugaNr", "57"), ("TrzeciaNr", "abc"), ("CzwartaNr", "")]),
    ("12", [("Text", "Most."), ("Pierwsza", "Dalej"), ("Druga", "Też dalej"),
            ("PierwszaNr", "57"), ("DrugaNr", "007")]),
    ("007", [("Text", "Ukryty pokój, do którego nikt nie trafi."), ("Pierwsza", "Wyjdź"),
             ("PierwszaNr", "-1")]),
    ("3", [("Pierwsza", "Skok"), ("PierwszaNr", "  $C")]),
    ("  12 ", [("Text", "Drugi most pod tą samą nazwą.")]),
]
(HERE / "specials").mkdir(exist_ok=True)
(HERE / "specials" / "game.pgt").write_bytes(game(specials))
