// The window as the pages of the fourth tab see it (EditorHost), for testing a page on its own:
// the current file is whatever the test sets, and every request is recorded.
#pragma once

#include "EditorHost.h"
#include "FakeEditorDialogs.h"

#include <QStringList>
#include <exception>

class FakeHost : public velmora::editor::EditorHost {
public:
    QString file;             // gameFilePath()
    QString shown;            // shownParagraph()
    bool authorStays = false; // selectParagraph() and mayReplaceFields(): the author cancels
    FakeEditorDialogs fakeDialogs;
    QStringList calls;         // one line per request: "select|5", "tab|2", "status|…"
    QStringList guardedErrors; // what guard() caught
    QWidget* front = nullptr;  // the page showReviewPage() brought forward

    QString gameFilePath() const override { return file; }
    EditorDialogs& dialogs() override { return fakeDialogs; }
    bool guard(const std::function<void()>& body) override {
        try {
            body();
            return true;
        } catch (const std::exception& e) {
            guardedErrors << QString::fromLocal8Bit(e.what());
        }
        return false;
    }
    void showStatus(const QString& text) override { calls << QStringLiteral("status|") + text; }
    QString shownParagraph() const override { return shown; }
    bool selectParagraph(const QString& number) override {
        calls << QStringLiteral("select|") + number;
        if (authorStays)
            return false;
        shown = number;
        return true;
    }
    void showTab(Tab tab) override { calls << QStringLiteral("tab|%1").arg(int(tab)); }
    bool mayReplaceFields() override {
        calls << QStringLiteral("mayReplace");
        return !authorStays;
    }
    bool mayReadFile() override {
        calls << QStringLiteral("mayRead");
        return !authorStays;
    }
    void openGameFile(const QString& path) override {
        calls << QStringLiteral("open|") + path;
        file = path;
        emit currentFileChanged(path);
    }
    void addReviewPage(QWidget* page, const QString& title) override {
        calls << QStringLiteral("add|") + title;
        page->setParent(nullptr);
        pages << page;
    }
    void showReviewPage(QWidget* page) override {
        front = page;
        page->show();
    }
    ~FakeHost() override { qDeleteAll(pages); }

private:
    QList<QWidget*> pages;
};
