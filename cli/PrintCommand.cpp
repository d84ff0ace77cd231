// velmora print: the game as a printable book (PDF).
#include "Arguments.h"
#include "Command.h"

#include "Book.h"
#include "BookPdf.h"
#include "ProfileStore.h"

#include <QGuiApplication>

#include <unistd.h>

#include <iostream>
#include <memory>

namespace velmora::cli {
namespace {

const Command& command();

// The fonts need a QGuiApplication; the offscreen platform needs no display, so printing works
// on a server or in CI as well.
std::unique_ptr<QGuiApplication> guiApplication() {
    if (QGuiApplication::instance())
        return nullptr;
    // Qt's notes about the offscreen platform's set-up are no concern of the tool's user.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::cerr << "velmora print: " << message.toStdString() << '\n';
    });
    static int argc = 3;
    static char name[] = "velmora", option[] = "-platform", platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

int run(const std::vector<std::string>& args) {
    const auto a = commandArguments(expandShortOption(args, "-o", "--output"), "GAME", {},
                                    {"--output", "--paper", "--columns"});
    const auto& game = a.positional[0];
    const auto output = a.value("--output");
    if (!output)
        throw UsageError("podaj plik wynikowy: -o KSIĄŻKA.pdf");
    book::PrintOptions options;
    if (const auto paper = a.value("--paper")) {
        if (*paper == "A5" || *paper == "a5")
            options.paper = book::Paper::A5;
        else if (*paper == "A4" || *paper == "a4")
            options.paper = book::Paper::A4;
        else
            throw UsageError("--paper: A5 albo A4");
    }
    if (const auto n = countOption(a, "--columns", 1, 2, "--columns: 1 albo 2"))
        options.columns = static_cast<int>(*n);

    const auto content = book::readBook(readInput(game));
    for (const auto& note : content.notes)
        std::cerr << game << ": warning: " << note << '\n';

    const auto app = guiApplication();
    const bool terminal = isatty(STDERR_FILENO) == 1;
    const auto progress = [&](int done, int total) {
        if (terminal && (done % 50 == 0 || done == total))
            std::cerr << "\rDrukowanie: " << done << '/' << total << " paragrafów" << std::flush;
        return true;
    };
    const QByteArray pdf = book::printBook(content, options, progress);
    if (terminal && !content.paragraphs.empty())
        std::cerr << '\n';
    writeFileAtomic(*output,
                    std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())));
    std::cout << "Zapisano " << *output << " (paragrafów: " << content.paragraphs.size() << ").\n";
    return 0;
}

const Command& command() {
    static const Command c{
        "print", "składa z gry książkę do druku (PDF)",
        "Użycie: velmora print GRA -o KSIĄŻKA.pdf [--paper A5|A4] [--columns 1|2]\n\n"
        "Składa grę w książkę-grę do wydruku: strona tytułowa (nazwa, nagłówek, logo ekranu\n"
        "startowego, prawa autorskie), wstęp z zasadami czytania i wyborami ekranu startowego,\n"
        "karta postaci na ekwipunek, a potem wszystkie paragrafy w kolejności numerów, każdy z\n"
        "numerem dużą czcionką, treścią, zmianami ekwipunku i wyborami w postaci \"Jeśli\n"
        "wybierasz ..., idź do 214.\". Wybór -1 kończy przygodę, 0 wraca na początek, -2 do\n"
        "paragrafu zapisanego na karcie postaci (zasady są wyjaśnione we wstępie). Tekst w PDF\n"
        "jest tekstem (da się go przeszukiwać), a czcionki są osadzone.\n\n"
        "  -o, --output K  plik PDF (wymagany; zapis atomowy)\n"
        "  --paper P       format strony: A5 (domyślnie) albo A4\n"
        "  --columns N     liczba szpalt na stronach paragrafów: 1 (domyślnie) albo 2\n\n"
        "Gdy standardowe wyjście błędów jest terminalem, pokazuje postęp.\n"
        "Kod wyjścia: 0 gotowe, 1 błąd odczytu lub zapisu, 2 błąd użycia.\n",
        run};
    return c;
}

const Registrar registrar{command()};

} // namespace
} // namespace velmora::cli
