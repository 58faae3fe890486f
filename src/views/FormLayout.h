#pragma once
// The layout arithmetic of the forms, on rectangles only: closing the gaps
// that hidden rows leave, keeping the content centred under the title as the
// pane is resized, and the extent the pane scrolls over. The forms keep their
// controls where their designs put them; these rules move them.

#include <QRect>
#include <QString>
#include <span>
#include <vector>

// One entry of a form's layout table, in visual order (row by row, each
// row's label before its field); the first entry is the form's title.
struct LayoutEntry
{
    enum Role : int {
        Plain = 0,
        Heading = 1,  // a section heading: drawn on a band in the heading font
        Title = 2,    // drawn on a band in the title font
        Frame = 3,    // a group frame: shrinks with the rows it holds
        EndOfRun = 4, // ends a column run; repeats the entry before it and is otherwise ignored
    };
    enum Column : int { Full = 0, Left = 1, Right = 2 };

    int id;
    int role;
    int column;
};

// A control of the table as the arithmetic sees it.
struct LayoutItem
{
    int id = 0;
    int role = LayoutEntry::Plain;
    int column = LayoutEntry::Full;
    QRect rect;
    bool hidden = false;
};

namespace FormLayout {

// Margins of the forms, in pixels.
inline constexpr int kMargin = 15;       // around the title, and below a hidden run's last row
inline constexpr int kTitleHeight = 28;
inline constexpr int kSideMargins = 30;  // left and right margins together
inline constexpr int kBottomMargin = 58;

// The items of a table (end-of-run entries are kept: they mark the runs).
std::vector<LayoutItem> ItemsOf(std::span<const LayoutEntry> table);

// The width a control's text needs, measured in its font.
struct TextWidth
{
    int id;
    int needed;
};

// Gives every shown control whose text needs more than its designed width
// that width, by opening the form at the control's right edge: whatever
// starts at or right of that edge moves right by the difference, whatever
// spans it (a group frame, a heading, a wider field of another row) grows
// by it. The widest need at an edge decides it, so the controls of a column
// stay aligned; a form whose texts all fit is left as designed.
void MakeRoomForTexts(std::vector<LayoutItem> &items, std::span<const TextWidth> widths);

// Moves the items up where hidden rows leave gaps: the title to 15 pixels
// below the top, every row of a run to where the hidden one before it was,
// and what follows a run whose last row is hidden up by that row's height
// plus 15. Two columns side by side pass on the smaller of their shifts, and
// the group frames among them shrink by the difference.
void CollapseHiddenRows(std::vector<LayoutItem> &items);

// The box around every visible item but the title (and the end-of-run marks).
QRect ContentBox(const std::vector<LayoutItem> &items);

// For a pane `width` pixels wide: the title placed at (15, 15), as wide as the
// content plus the margins or the pane less them, whichever is wider, and
// every other item moved sideways by as much as the title's centre moved.
void LayOut(std::vector<LayoutItem> &items, int width);

// The extent the pane scrolls over.
QSize ScrollExtent(const std::vector<LayoutItem> &items);

} // namespace FormLayout

// The numeric input filter of the entry fields. Classes: 0 binary, 1 octal,
// 2 decimal, 3 hexadecimal; any other allows nothing. With allowDecimal one
// decimal separator (the last character of `separator`) may stand in the text.
// Characters not allowed are removed one by one from the left until none is
// left; when any was removed the caret goes one place before where it was.
struct FilteredText
{
    QString text;
    int caret = 0;
    bool changed = false;
};
FilteredText FilterNumericText(const QString &text, int caret, bool allowDecimal, int characterClass,
                               const QString &separator);

// The frequency entry in MHz: the decimal filter above, then no value past
// 4294.967295 and no fifth digit without a separator (the character before
// the caret goes, as often as it takes for a pasted text), at most six
// digits after the separator, at most 16 characters.
FilteredText FilterFrequencyText(const QString &text, int caret, const QString &separator);
