// velmora-print: the work of `velmora print`, a program of its own so that the tool itself needs
// no graphics library: loading Qt's would cost every other command of the tool its start-up time.
// `velmora print` checks the arguments and then runs this program beside it in its place, with
// the same arguments; the messages and exit codes are the command's.
#include "Arguments.h"
#include "PrintArguments.h"

#include "Book.h"
#include "BookEpub.h"
#include "BookPdf.h"
#include "OutputRule.h"
#include "ProfileStore.h"

#include <QGuiApplication>

#include <unistd.h>

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace velmora;

// Every output of the command goes through here: never onto a game (OutputRule.h), written
// atomically or to standard output, the report then on standard error.
void writeOutput(const std::string& game, const std::string& output, std::string_view bytes) {
    writeDocument(game, output, bytes);
}

void reportWritten(const cli::PrintArguments& a, std::size_t paragraphs) {
    (isStandardOutput(a.output) ? std::cerr : std::cout)
        << "Zapisano " << a.output << " (paragrafów: " << paragraphs << ").\n";
}

int print(const cli::PrintArguments& a) {
    // A book never lands on a game: refused before the game is even read.
    checkOutputs(a.game, {{a.output, OutputKind::document, {}}});
    const auto content = book::readBook(cli::readInput(a.game));
    for (const auto& note : content.notes)
        std::cerr << a.game << ": warning: " << note << '\n';

    if (a.format == cli::BookFormat::epub) {
        book::EpubOptions options;
        options.modified = book::modifiedTimeOf(a.game);
        writeOutput(a.game, a.output, book::writeEpub(content, options));
        reportWritten(a, content.paragraphs.size());
        return 0;
    }

    book::PrintOptions options;
    options.paper = a.a4 ? book::Paper::A4 : book::Paper::A5;
    options.columns = a.columns;
    options.fontSize = a.fontSize;
    if (a.margins) {
        const auto& m = *a.margins;
        options.margins = book::Margins{m[0], m[1], m[2], m[3]};
    }
    options.duplex = a.duplex;

    // Qt's notes about the offscreen platform's set-up are no concern of the tool's user.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::cerr << "velmora print: " << message.toStdString() << '\n';
    });
    // The fonts need a QGuiApplication; the offscreen platform needs no display, so printing
    // works on a server or in CI as well.
    int argc = 3;
    char name[] = "velmora", option[] = "-platform", platform[] = "offscreen";
    char* argv[] = {name, option, platform, nullptr};
    const QGuiApplication app(argc, argv);

    const bool terminal = isatty(STDERR_FILENO) == 1;
    const auto progress = [&](int done, int total) {
        if (terminal && (done % 50 == 0 || done == total))
            std::cerr << "\rDrukowanie: " << done << '/' << total << " paragrafów" << std::flush;
        return true;
    };
    const auto printed = book::printBookWithNotes(content, options, progress);
    if (terminal && !content.paragraphs.empty())
        std::cerr << '\n';
    for (const auto& note : printed.notes)
        std::cerr << a.game << ": warning: " << note << '\n';
    writeOutput(
        a.game, a.output,
        std::string_view(printed.pdf.constData(), static_cast<std::size_t>(printed.pdf.size())));
    reportWritten(a, content.paragraphs.size());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (velmora::cli::wantsHelp(args)) {
        std::cout << velmora::cli::printUsage();
        return 0;
    }
    try {
        return print(velmora::cli::readPrintArguments(args));
    } catch (const velmora::cli::UsageError& e) {
        std::cerr << velmora::cli::usageErrorLine("print", e.what()) << '\n';
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "velmora print: " << e.what() << '\n';
        return 1;
    }
}
