// The first two tabs of the editor, which Open fills and Save writes together as the title block
// (EditorData's TitleBlock): "Ustawienia gry" (the game's name, the author's rights, page and
// e-mail, the three header lines) and "Paragraf startowy" (the ten-line logo and the start
// screen's four choices).
#pragma once

#include "EditorData.h"
#include "FieldPage.h"

namespace velmora::editor {

struct FieldKit;

// "Ustawienia gry" (object name "Glowne"): author, name, page, mail, the header check box and the
// three header lines of TitleBlock.
class SettingsPage : public ModelPage<TitleBlock> {
    Q_OBJECT
public:
    explicit SettingsPage(const FieldKit& kit, QWidget* parent = nullptr);
    velmora::gui::UnsavedChanges::Page kind() const override {
        return velmora::gui::UnsavedChanges::Page::TitleBlock;
    }
};

// "Paragraf startowy" (object name "Paragraf0"): the logo lines, the choices' labels and targets
// of TitleBlock.
class StartPage : public ModelPage<TitleBlock> {
    Q_OBJECT
public:
    explicit StartPage(const FieldKit& kit, QWidget* parent = nullptr);
    velmora::gui::UnsavedChanges::Page kind() const override {
        return velmora::gui::UnsavedChanges::Page::Start;
    }
};

} // namespace velmora::editor
