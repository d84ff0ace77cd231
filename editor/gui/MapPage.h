// The editor's "Mapa" page: the story map of the current game file as it is saved on disk.
//
// Every paragraph is a box with its number and first words, every labelled choice an arrow with
// its digit; endings, saved-game loads and choices into missing paragraphs stand apart, and the
// checker's findings colour the boxes they concern (the box's tooltip says them).
//
// Games of up to kWholeMapLimit paragraphs are shown whole. Beyond that the page shows the
// neighbourhood of the selected paragraph (or of the start screen), so that reading and laying out
// stays quick however large the game is; it follows the selection.
//
// A click on a paragraph's box selects the box and centres it; nothing else changes. A double
// click or Enter opens it: the paragraph is shown on the "Paragrafy" tab (a box of a missing
// number selects that number, so its paragraph can be written), after the window asked about
// unsaved changes of the paragraph shown. Showing a paragraph there centres the map on it.
// The map is read again on "Odśwież", and after New, Open, Save, Save
// paragraph, Add and Delete: at once when the page is shown, else when it is next shown.
//
// Reading the file, checking it and laying out the map run off the UI thread (LatestJob.h): the
// map drawn last stays in view, and the window answers, until the new one is ready. Graphviz runs
// in a helper process (StoryLayout.h): a layout overtaken by a newer one, and every layout or
// export still running when the page closes, is ended at once, so closing never waits for one.
//
// "Eksportuj…" writes the map as shown (the whole game, or the neighbourhood in view) to a file the
// author picks: an SVG picture, or Graphviz's DOT text when the name ends in ".dot" or ".gv".
// The picture is rendered and written off the UI thread too; the status bar says when it is done.
//
// The page works only through the window's narrow interface (EditorHost.h) and owns no file.
#pragma once

#include "StoryGraph.h"

#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QToolButton;
namespace velmora::editor {
class EditorHost;
}

namespace velmora::gui {
class LatestJob;
class StoryMapView;
} // namespace velmora::gui
namespace velmora::story {
class LayoutCancel;
} // namespace velmora::story

class MapPage : public QWidget {
    Q_OBJECT
public:
    explicit MapPage(velmora::editor::EditorHost& host, QWidget* parent = nullptr);
    ~MapPage() override;

    // Adds the page as the sub-tab "Mapa" of the fourth tab (EditorHost.h); returns it.
    static MapPage* install(velmora::editor::EditorHost& host);

    velmora::gui::StoryMapView* view() const { return m_view; }
    // The graph of the file as last read (the whole game), if any.
    const std::shared_ptr<const velmora::story::StoryGraph>& graph() const { return m_graph; }
    // Whether the map shows a neighbourhood rather than the whole game.
    bool showsNeighbourhood() const { return m_neighbourhood; }
    // Whether a map is being read or laid out; mapShown() follows when it is drawn.
    bool busy() const;
    // Whether an export is being written; exported() follows.
    bool exporting() const;

signals:
    // After a map read or laid out anew was drawn (or the file could not be read).
    void mapShown();
    // After an export was written (or failed).
    void exported();

public slots:
    // Reads the game file again and draws the map.
    void refresh();
    // Centres the map on a paragraph (drawing its neighbourhood when the game is large).
    void centreOn(const QString& number);
    // Asks for a file and writes the map as shown to it.
    void EksportujClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Ready;
    static void layOutAround(Ready& map, std::size_t centre, velmora::story::LayoutCancel& cancel);
    // Ends the layout started with `slot` (if any) and puts a fresh cancel there for the next.
    static std::shared_ptr<velmora::story::LayoutCancel>
    renew(std::shared_ptr<velmora::story::LayoutCancel>& slot);
    void fileChanged();
    void drawAround(std::size_t centre);
    void show(Ready map);
    // Empties the map, saying why.
    void showNoMap(const QString& summary);
    void boxClicked(std::size_t box, bool open);
    QString selectedNumber() const;
    std::optional<std::size_t> selectedNode() const;

    velmora::editor::EditorHost& m_window;
    velmora::gui::StoryMapView* m_view = nullptr;
    QLabel* m_summary = nullptr;
    velmora::gui::LatestJob* m_job = nullptr;
    velmora::gui::LatestJob* m_exportJob = nullptr;
    std::shared_ptr<velmora::story::LayoutCancel> m_layoutCancel; // of the latest map job
    std::shared_ptr<velmora::story::LayoutCancel> m_exportCancel; // of the latest export
    QToolButton* m_export = nullptr;
    std::shared_ptr<const velmora::story::StoryGraph> m_graph;
    bool m_dirty = true;
    bool m_reading = false; // the file is being read again
    bool m_neighbourhood = false;
    std::size_t m_centre = 0;                 // the node of the whole graph the map is drawn around
    std::size_t m_wanted = 0;                 // the same for the map being laid out
    std::vector<std::string> m_shownSections; // the section of every node of the drawn graph
};
