#include "RecoveryManager.h"

#include "ErrorGuard.h"
#include "FilePath.h"
#include "RecoveryDialog.h"

#include <QFile>
#include <QWidget>
#include <filesystem>

namespace velmora::gui {
namespace {

constexpr int kDefaultDelay = 3000;

QString recoveryFile(const QString& gamePath) {
    return qtPath(recovery::recoveryFilePath(nativePath(gamePath)));
}

} // namespace

RecoveryManager::RecoveryManager(RecoveryHost& host, QWidget* dialogParent, QObject* parent)
    : QObject(parent), m_host(host), m_dialogParent(dialogParent) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDefaultDelay);
    connect(&m_timer, &QTimer::timeout, this, &RecoveryManager::update);
    m_asker = [this](const Offer& offer) {
        RecoveryDialog dialog(offer.text, offer.differences, m_dialogParent);
        dialog.exec();
        return dialog.restore() ? Answer::Restore : Answer::Discard;
    };
}

bool RecoveryManager::holds(const QString& gamePath) const {
    return m_holds.count(recoveryFile(gamePath)) > 0;
}

bool RecoveryManager::take(const QString& gamePath) {
    if (holds(gamePath))
        return true;
    auto hold = std::make_unique<recovery::Hold>(nativePath(gamePath));
    // A hold that could not be tried at all keeps no one out: the write says what is wrong.
    if (hold->busy())
        return false;
    m_holds.emplace(recoveryFile(gamePath), std::move(hold));
    return true;
}

void RecoveryManager::release(const QString& gamePath) {
    m_holds.erase(recoveryFile(gamePath));
}

bool RecoveryManager::owns(const QString& gamePath) {
    if (holds(gamePath))
        return true;
    return !QFile::exists(recoveryFile(gamePath)) && take(gamePath);
}

void RecoveryManager::noteEdit() {
    m_timer.start();
}

void RecoveryManager::update() {
    m_timer.stop();
    const QString game = m_host.recoveryGamePath();
    // Another game became current, so the author answered for the last one's fields (saved or
    // dropped them): its copy is obsolete.
    if (!m_lastGame.isEmpty() && m_lastGame != game && holds(m_lastGame)) {
        recovery::remove(nativePath(m_lastGame));
        release(m_lastGame);
    }
    m_lastGame = game;
    if (game.isEmpty() || !owns(game))
        return;
    const auto pages = m_host.modifiedPages();
    if (pages.empty()) {
        recovery::remove(nativePath(game));
        return;
    }
    const QString file = recoveryFile(game);
    const bool written =
        guarded([this](const QString& text) { emit writeFailed(text); },
                [&] { recovery::write(recovery::makeSnapshot(nativePath(game), pages)); });
    if (!written)
        return;
    emit snapshotWritten(file);
}

void RecoveryManager::discard() {
    m_timer.stop();
    const QString game = m_host.recoveryGamePath();
    if (!game.isEmpty() && owns(game))
        recovery::remove(nativePath(game));
}

RecoveryManager::Outcome RecoveryManager::resolve(const recovery::Snapshot& snapshot,
                                                  bool openGame) {
    const QString game = qtPath(snapshot.gamePath);
    const QString file = recoveryFile(game);
    Offer offer{snapshot, recovery::assess(snapshot), {}, {}};
    if (!offer.assessment.worthOffering()) {
        // The game holds every page as typed: nothing to give back.
        recovery::remove(snapshot.gamePath);
        return Outcome::None;
    }
    offer.text = QString::fromStdString(recovery::offerText(snapshot, offer.assessment));
    offer.differences =
        QString::fromStdString(recovery::differencesText(snapshot, offer.assessment));
    if (m_asker(offer) == Answer::Discard) {
        recovery::remove(snapshot.gamePath);
        return Outcome::Discarded;
    }
    if (openGame && !m_host.openGameForRecovery(game))
        return Outcome::Failed; // the file stays, to be offered again
    for (std::size_t i = 0; i < snapshot.pages.size(); ++i)
        if (offer.assessment.pages[i] != recovery::PageState::SavedSince)
            m_host.applyRecoveredPage(snapshot.pages[i]);
    return Outcome::Restored;
}

RecoveryManager::Outcome RecoveryManager::offer(const QString& gamePath) {
    const QString file = recoveryFile(gamePath);
    // Ours already, or the typing of an editor still running.
    if (holds(gamePath) || !take(gamePath))
        return Outcome::None;
    const auto snapshot = recovery::read(nativePath(gamePath));
    if (!snapshot) {
        // A file of ours at that name that cannot be read (cut short, or another version's) is
        // kept aside, not overwritten; from now on this game's copies go to the usual name.
        if (QFile::exists(file)) {
            std::error_code ec;
            std::filesystem::rename(nativePath(file), nativePath(file) + ".nieczytelny", ec);
        }
        return Outcome::None;
    }
    return resolve(*snapshot, false);
}

RecoveryManager::Outcome RecoveryManager::offerAtStart() {
    for (const auto& snapshot : recovery::readAll()) {
        const QString game = qtPath(snapshot.gamePath);
        // Ours already, or the typing of an editor still running.
        if (holds(game) || !take(game))
            continue;
        const Outcome outcome = resolve(snapshot, true);
        // Only the game now open stays held.
        if (outcome != Outcome::Restored)
            release(game);
        // One game is shown at a time: after a restore the others wait for their game's Open.
        if (outcome == Outcome::Restored || outcome == Outcome::Failed)
            return outcome;
    }
    return Outcome::None;
}

} // namespace velmora::gui
