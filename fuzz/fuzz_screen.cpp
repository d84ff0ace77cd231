// The player's screen model under any sequence of writes: no display line is wider than the
// screen (but for the blank a wrap leaves hanging), the display lines of each hard line join back
// to it, and the rows read back as the display lines stand.
#include "FuzzInput.h"
#include "Screen.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    Screen screen(static_cast<int>(in.byte() % 120) + 1);
    for (int step = 0; step < 64 && !in.empty(); ++step) {
        switch (in.byte() % 8) {
        case 0:
            screen.clear();
            break;
        case 1:
            screen.appendEmptyRows(static_cast<int>(in.byte() % 30));
            break;
        case 2:
            screen.setColumns(static_cast<int>(in.byte() % 120) + 1);
            break;
        default: {
            const int row = static_cast<int>(in.byte() % 40);
            screen.writeRow(row, in.text());
            break;
        }
        }
        std::vector<std::string> joined;
        for (const auto& hard : screen.hardLines()) {
            const auto wrapped = Screen::wrap(hard, screen.columns());
            std::string back;
            for (const auto& d : wrapped) {
                // A blank that ends a wrapped line may hang one column past the edge.
                const int width = static_cast<int>(d.size()) - (!d.empty() && d.back() == ' ');
                fuzz::check(width <= screen.columns(), "a display line is too wide");
                back += d;
                joined.push_back(d);
            }
            fuzz::check(back == hard, "the display lines do not join back to their hard line");
        }
        fuzz::check(joined == screen.displayLines(), "display lines differ from the wrapped text");
        for (int r = 0; r < 45; ++r)
            fuzz::check(screen.row(r) == (r < static_cast<int>(joined.size()) ? joined[r] : ""),
                        "a row reads other than its display line");
    }
    return 0;
}
