#include "SpellService.h"

#include "ErrorGuard.h"
#include "FilePath.h"
#include "GameText.h"
#include "LatestJob.h"
#include "Spelling.h"

#include <QFile>

namespace velmora::gui {

std::string gameUnits(const QString& text) {
    if (auto exact = toGameExact(text);
        exact && exact->size() == static_cast<std::size_t>(text.size()))
        return std::move(*exact);
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        const auto byte = toGameExact(QString(c));
        out += byte && byte->size() == 1 ? (*byte)[0] : '?';
    }
    return out;
}

SpellService::SpellService(QObject* parent, const QString& language) : QObject(parent) {
    m_unavailable = QStringLiteral("Wczytywanie słownika pisowni…");
    m_job = new LatestJob(this);
    m_job->setErrorHandler([this](const std::exception_ptr& error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            m_unavailable =
                QStringLiteral("Pisownia nie jest sprawdzana: %1").arg(QString::fromUtf8(e.what()));
        }
        emit changed();
    });
    const std::string name = language.toStdString();
    m_job->start([name] { return spell::Dictionary::shared(name); },
                 [this](std::shared_ptr<const spell::Dictionary> dictionary) {
                     m_dictionary = std::move(dictionary);
                     rebuild();
                     emit changed();
                 });
}

SpellService::SpellService(std::shared_ptr<const spell::Dictionary> dictionary, QObject* parent)
    : QObject(parent), m_dictionary(std::move(dictionary)) {
    rebuild();
}

SpellService::~SpellService() {
    delete m_job; // waits for a dictionary still loading, which then calls back no one
}

void SpellService::rebuild() {
    if (!m_dictionary)
        return;
    m_spelling = std::make_unique<spell::Spelling>(m_dictionary, nativePath(m_game));
    m_unavailable.clear();
}

QString SpellService::unavailable() const {
    return m_unavailable;
}

void SpellService::setGame(const QString& gamePath) {
    m_game = gamePath;
    rebuild();
    emit changed();
}

std::vector<std::pair<int, int>> SpellService::misspelt(const QString& text) const {
    std::vector<std::pair<int, int>> out;
    if (!m_spelling)
        return out;
    for (const auto& w : m_spelling->misspelt(gameUnits(text)))
        out.emplace_back(static_cast<int>(w.offset), static_cast<int>(w.length));
    return out;
}

bool SpellService::correct(const QString& word) const {
    return !m_spelling || m_spelling->correct(gameUnits(word));
}

QStringList SpellService::suggestions(const QString& word) const {
    QStringList out;
    if (!m_spelling)
        return out;
    for (const auto& s : m_spelling->suggestions(gameUnits(word)))
        out << fromGame(s);
    return out;
}

bool SpellService::canAddToGame() const {
    return m_spelling && m_spelling->hasGameList();
}

void SpellService::ignore(const QString& word) {
    if (!m_spelling)
        return;
    m_spelling->ignore(gameUnits(word));
    emit changed();
}

bool SpellService::addToGame(const QString& word) {
    if (!canAddToGame())
        return false;
    try {
        m_spelling->addToGame(gameUnits(word));
    } catch (const std::exception& e) {
        emit writeFailed(errorBoxText(QString::fromUtf8(e.what())));
        return false;
    }
    emit changed();
    return true;
}

bool SpellService::addForAllGames(const QString& word) {
    if (!m_spelling)
        return false;
    try {
        m_spelling->addForAllGames(gameUnits(word));
    } catch (const std::exception& e) {
        emit writeFailed(errorBoxText(QString::fromUtf8(e.what())));
        return false;
    }
    emit changed();
    return true;
}

void SpellService::reload() {
    if (!m_spelling)
        return;
    m_spelling->reload();
    emit changed();
}

} // namespace velmora::gui
