// velmora play: the player in a terminal, or played from a script.
#include "Arguments.h"
#include "Command.h"
#include "Paths.h"
#include "Screen.h"
#include "Script.h"
#include "Session.h"
#include "TerminalPlayer.h"
#include "TerminalText.h"

#include <filesystem>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace velmora::cli {

namespace {

// Help text for play. The script-mode headers it describes stay in English because scripts match
// them literally.
const char* const kUsage =
    R"(Użycie: velmora play GRA [--script KLAWISZE] [--resume] [--columns N]
                         [--side-folder KATALOG]

Gra w GRĘ (plik .pgt) w terminalu: ekran gracza okienkowego na szerokość
terminala, ten sam zapis gry i te same kolory ("Opcje.ini"). GRA "-" to
standardowe wejście (wtedy klawisze podaje --script).

Klawisze:  1 do 4, potem Enter   wybór
           F2 albo z (lub s)     zapisuje grę ("Zapisz")
           F3 albo w (lub l)     wczytuje zapisaną grę ("Wczytaj")
           c (lub u)             cofa ostatni ruch ("Cofnij")
           Delete                czyści wiersz wpisywania
           q albo Esc            kończy grę
Zmiana rozmiaru terminala rysuje ekran na nowo w nowej szerokości.

Miejsce w grze (paragraf, ekwipunek i ruchy do cofnięcia) zostaje po każdym
ruchu w katalogu zapisów, w osobnym pliku (nie w zapisie gry); przy następnym
starcie tej samej gry gracz pyta "Kontynuować od paragrafu N?" (t: tak).

Tryb skryptu (--script KLAWISZE albo klawisze podane na standardowe wejście):
gra bez ekranu i wypisuje każdy ekran jako tekst.
  KLAWISZE: "1" do "4" wpisują cyfrę; znak nowego wiersza albo dwa znaki \n
          to Enter; "s"/"z" zapisuje, "l"/"w" wczytuje, "c"/"u" cofa ruch,
          "q" kończy. Odstępy, przecinki i cyfry 0, 5 do 9 niczego nie
          zmieniają; każdy inny znak jest błędem.
  Wynik:  "=== start: paragraph 0 ===" i ekran startowy, potem nagłówek
          "=== ... ===" po każdym Enter, zapisie, wczytaniu, cofnięciu
          i wyjściu, a za nim ekran, gdy zostaje narysowany na nowo. Nagłówki
          są stałym formatem dla skryptów i zostają po angielsku. Każdy wiersz ekranu stoi po "|"
          dokładnie tak, jak trzyma go gracz (znaki sterujące jako "?"); błąd,
          który okno pokazałoby w okienku błędu, to wiersz "! " i komunikat.
  Przykład: velmora play gra.pgt --script '1\n 2\n s'

Opcje:
  --script KLAWISZE      gra KLAWISZAMI zamiast klawiaturą
  --resume               w trybie skryptu zaczyna od zapamiętanego miejsca
                         (bez pytania), gdy jest
  --columns N            szerokość ekranu w trybie skryptu (domyślnie 74, jak
                         w oknie gracza); poza nim szerokość terminala
  --side-folder KATALOG  katalog zapisów gry i "Opcje.ini" (domyślnie ten,
                         którego używa gracz okienkowy "player" obok velmora)

Kod wyjścia: 0; 1, gdy pokazano błąd albo GRY nie da się odczytać; 2 przy
błędzie użycia albo klawiszu, którego składnia skryptu nie zna.
)";

// The folder of the running velmora, where the window player is installed beside it.
std::string ownFolder() {
    // ownExecutable may give an empty path.
    const std::string self = paths::ownExecutable();
    if (self.empty()) {
        // The non-throwing current_path is used, so a failed lookup gives an empty path instead of
        // an exception.
        std::error_code ec;
        // Appends a file name to the working folder so that folderOf is given a path to a file,
        // just as with the executable's path.
        return paths::folderOf(std::filesystem::current_path(ec).string() + "/velmora");
    }
    return paths::folderOf(self);
}

// Declared ahead because command() names play as its runner, and play calls command() for its
// usage errors.
int play(const std::vector<std::string>& args);

const Command& command() {
    // Built once, on the first call, as a function-local static.
    static const Command c{"play", "gra w grę w terminalu albo według skryptu klawiszy", kUsage,
                           play};
    return c;
}

int play(const std::vector<std::string>& args) {
    // Parsed with parseArguments rather than commandArguments, so each problem gets its own
    // message through usageError.
    const auto a = parseArguments(args, {"--resume"}, {"--script", "--columns", "--side-folder"});
    if (!a.error.empty())
        return usageError(command(), a.error);
    // Exactly one positional is accepted: none and two or more are both usage errors.
    if (a.positional.empty())
        return usageError(command(), "którą grę? Podaj plik .pgt");
    if (a.positional.size() > 1)
        return usageError(command(), "tylko jeden plik gry");
    const std::optional<std::string> script = a.value("--script");
    // Standard input cannot carry both the game and the keys, so a game from "-" needs --script.
    if (a.positional[0] == kStandardInput && !script)
        return usageError(command(), "gra ze standardowego wejścia wymaga --script KLAWISZE");
    const std::string game = inputPath(a.positional[0]);
    const std::optional<std::string> sideFolder = a.value("--side-folder");
    // An empty folder is refused here; the code at 673 also reads its last character.
    if (sideFolder && sideFolder->empty())
        return usageError(command(), "--side-folder wymaga katalogu");
    std::optional<int> columns;
    if (const auto text = a.value("--columns")) {
        // The width is accepted from 1 to 1000; for example "--columns 0" is a usage error.
        const auto n = parseCount(*text, 1, 1000);
        if (!n)
            return usageError(command(), "--columns musi być liczbą od 1 do 1000");
        columns = static_cast<int>(*n);
    }
    // A file the store will not read (missing, above the size limit, unreadable) is refused here,
    // as every other command refuses it, rather than played as an empty game.
    requireReadable(ProfileStore(game));

    std::string folder;
    // Ensures a trailing separator, so that file names can be appended: "saves" becomes "saves/"
    // with "/" as the separator.
    if (sideFolder) {
        folder = *sideFolder;
        if (folder.back() != paths::separator())
            folder += paths::separator();
    } else {
        // The default folder belongs to the window player "player" plus the platform's executable
        // suffix, next to velmora.
        folder = paths::sideFolder(ownFolder() + "player" + paths::executableSuffix());
    }

    // Without --script, a standard input that is not a terminal supplies the keys, and the game
    // runs in script mode.
    const bool fromStdin = !script && !isatty(STDIN_FILENO);
    if (script || fromStdin) {
        // Only script mode uses --columns; the terminal session below is built with the default
        // width.
        term::Session session(game, folder, columns.value_or(Screen::kDefaultColumns));
        // Keeping the place is switched on before start so that it covers every move from the
        // first.
        session.setKeepsPlace(true);
        session.start();
        // --resume is honoured only here, and only when a place was kept.
        if (a.has("--resume"))
            if (const auto kept = session.keptPlace())
                session.resume(*kept);
        // Empty when the keys come from standard input, which is then read in its place.
        std::istringstream keys(script.value_or(std::string()));
        // UTF-8 to the streams, which speak the locale's character set (Terminal.h).
        return term::playScript(session, fromStdin ? std::cin : static_cast<std::istream&>(keys),
                                std::cout, std::cerr, term::Encoder(std::string("UTF-8")));
    }
    // Interactive play draws on the terminal, so an output that is not a terminal ends with fail.
    if (!isatty(STDOUT_FILENO))
        return fail("play", "standardowe wyjście nie jest terminalem; użyj --script KLAWISZE");
    term::Session session(game, folder, Screen::kDefaultColumns);
    session.setKeepsPlace(true);
    session.start();
    std::string error;
    // A nonzero result is reported with the message that playInTerminal filled in.
    if (term::playInTerminal(session, error) != 0)
        return fail("play", error);
    return 0;
}

// Registers "play" while namespace-scope objects are initialised.
const Registrar registrar{command()};

} // namespace

} // namespace velmora::cli
