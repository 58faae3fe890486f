// The layout arithmetic of the forms on a small synthetic form: closing the
// gaps of hidden rows, two columns side by side with their frames, centring
// under the title, the scrolling extent, room for texts longer than the
// design allows, and the numeric input filter.

#include "views/FormLayout.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

// A form with a title, a run of three full-width rows (label and field level
// with each other, 30 pixels apart), two columns each with a heading, a frame
// and three rows, and a last full-width row.
constexpr LayoutEntry kTable[] = {
    {1, LayoutEntry::Title, LayoutEntry::Full},
    {11, 0, 0}, {12, 0, 0}, {21, 0, 0}, {22, 0, 0}, {31, 0, 0}, {32, 0, 0},
    {100, LayoutEntry::Heading, LayoutEntry::Left}, {101, LayoutEntry::Frame, LayoutEntry::Left},
    {111, 0, 1}, {112, 0, 1}, {113, 0, 1},
    {200, LayoutEntry::Heading, LayoutEntry::Right}, {201, LayoutEntry::Frame, LayoutEntry::Right},
    {211, 0, 2}, {212, 0, 2}, {213, 0, 2},
    {900, 0, 0},
};

const QMap<int, QRect> kDesign = {
    {1, {20, 15, 300, 28}},
    {11, {20, 60, 80, 20}},   {12, {110, 60, 150, 20}},
    {21, {20, 90, 80, 20}},   {22, {110, 90, 150, 20}},
    {31, {20, 120, 80, 20}},  {32, {110, 120, 150, 20}},
    {100, {20, 160, 140, 20}}, {101, {20, 150, 140, 130}},
    {111, {30, 190, 120, 20}}, {112, {30, 220, 120, 20}}, {113, {30, 250, 120, 20}},
    {200, {180, 160, 140, 20}}, {201, {180, 150, 140, 130}},
    {211, {190, 190, 120, 20}}, {212, {190, 220, 120, 20}}, {213, {190, 250, 120, 20}},
    {900, {20, 300, 300, 20}},
};

std::vector<LayoutItem> Form(const std::vector<int> &hidden)
{
    std::vector<LayoutItem> items = FormLayout::ItemsOf(kTable);
    for (LayoutItem &item : items) {
        item.rect = kDesign.value(item.id);
        item.hidden = std::find(hidden.begin(), hidden.end(), item.id) != hidden.end();
    }
    return items;
}

QMap<int, int> Tops(const std::vector<LayoutItem> &items)
{
    QMap<int, int> tops;
    for (const LayoutItem &item : items)
        tops.insert(item.id, item.rect.top());
    return tops;
}

struct CollapseCase
{
    const char *name;
    std::vector<int> hidden;
    QMap<int, int> moves;   // id -> how far it moves up (others stay)
    int frameShrink;        // both frames' height loss
};

class Collapse : public ::testing::TestWithParam<CollapseCase>
{
};

TEST_P(Collapse, MovesTheRowsBelowAGapUpByWhatItLeaves)
{
    const CollapseCase &c = GetParam();
    std::vector<LayoutItem> items = Form(c.hidden);
    const QMap<int, int> before = Tops(items);
    FormLayout::CollapseHiddenRows(items);
    const QMap<int, int> after = Tops(items);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        EXPECT_EQ(it.value() - after.value(it.key()), c.moves.value(it.key(), 0)) << "control " << it.key();
    }
    for (const LayoutItem &item : items) {
        if (item.role == LayoutEntry::Frame) {
            EXPECT_EQ(kDesign.value(item.id).height() - item.rect.height(), c.frameShrink) << "frame " << item.id;
        }
    }
}

// Every id from `from` on in table order moves up by `by`.
QMap<int, int> From(int from, int by, QMap<int, int> moves = {})
{
    bool on = false;
    for (const LayoutEntry &entry : kTable) {
        on = on || entry.id == from;
        if (on && !moves.contains(entry.id))
            moves.insert(entry.id, by);
    }
    return moves;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Collapse,
    ::testing::Values(
        CollapseCase{"nothing hidden", {}, {}, 0},
        // The label alone: its field is level with it, so nothing moves.
        CollapseCase{"label only", {21}, {}, 0},
        // A whole row: the rows after it take its place, and so does what follows the run.
        CollapseCase{"whole row", {21, 22}, From(31, 30), 0},
        // The last row of a run: what follows moves up by its height and 15.
        CollapseCase{"last row of a run", {31, 32}, From(100, 35), 0},
        // Left loses two rows (the last of them the last of its run), right one:
        // what follows both moves by the smaller, and both frames shrink by it.
        CollapseCase{"two columns", {112, 113, 213}, From(900, 35, {{113, 30}}), 35},
        CollapseCase{"one column only", {113}, {}, 0}),
    [](const auto &info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(FormLayoutTest, TheTitleEndsUpFifteenPixelsBelowTheTopAndTheRestFollows)
{
    std::vector<LayoutItem> items = Form({});
    items.front().rect.moveTop(55);
    for (size_t i = 1; i < items.size(); ++i)
        items[i].rect.translate(0, 40);
    FormLayout::CollapseHiddenRows(items);
    EXPECT_EQ(items.front().rect.top(), 15);
    EXPECT_EQ(Tops(items), Tops(Form({})));
}

TEST(FormLayoutTest, TheContentStaysCentredUnderATitleAsWideAsThePane)
{
    for (const int width : {200, 330, 800, 1200}) {
        SCOPED_TRACE(width);
        std::vector<LayoutItem> items = Form({});
        const QRect content = FormLayout::ContentBox(items);
        FormLayout::LayOut(items, width);
        const QRect title = items.front().rect;
        EXPECT_EQ(title.topLeft(), QPoint(15, 15));
        EXPECT_EQ(title.height(), 28);
        // Never narrower than the content with its margins.
        EXPECT_EQ(title.width(), std::max(content.width() + 30, width - 30));
        const QRect moved = FormLayout::ContentBox(items);
        EXPECT_EQ(moved.size(), content.size());
        EXPECT_LE(std::abs((moved.left() + moved.width() / 2) - (title.left() + title.width() / 2)), 10)
            << "the content's centre stays under the title's";
    }
}

TEST(FormLayoutTest, TheScrollingExtentCoversTheContentWithItsMargins)
{
    std::vector<LayoutItem> items = Form({});
    const QRect box = FormLayout::ContentBox(items);
    EXPECT_EQ(box, QRect(QPoint(20, 60), QPoint(319, 319)));
    EXPECT_EQ(FormLayout::ScrollExtent(items), QSize(300 + 30, 320 + 58 - 43));
}

// ---------------------------------------------------------------------------
// Room for texts longer than the design allows

struct RoomCase
{
    const char *name;
    std::vector<FormLayout::TextWidth> widths;
    std::vector<int> hidden;
    QMap<int, QPair<int, int>> changes; // id -> (how far it moves right, how much it grows); others stay
};

void PrintTo(const RoomCase &c, std::ostream *out)
{
    *out << c.name;
}

class Room : public ::testing::TestWithParam<RoomCase>
{
};

TEST_P(Room, OpensTheFormAtTheRightEdgeOfATextThatDoesNotFit)
{
    const RoomCase &c = GetParam();
    std::vector<LayoutItem> items = Form(c.hidden);
    FormLayout::MakeRoomForTexts(items, c.widths);
    for (const LayoutItem &item : items) {
        const QRect design = kDesign.value(item.id);
        const QPair<int, int> change = c.changes.value(item.id, {0, 0});
        EXPECT_EQ(item.rect, QRect(design.x() + change.first, design.y(), design.width() + change.second,
                                   design.height()))
            << "item " << item.id;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Room,
    ::testing::Values(
        // Texts that fit (the English captions) leave the form as designed.
        RoomCase{"all_fit", {{11, 80}, {111, 100}, {211, 120}}, {}, {}},
        // A left-column label 30 pixels short: its column's rows, frame and
        // heading widen, the right column moves over, full-width rows that
        // span the edge widen.
        RoomCase{"left_column_label",
                 {{112, 150}},
                 {},
                 {{1, {0, 30}}, {12, {0, 30}}, {22, {0, 30}}, {32, {0, 30}}, {100, {0, 30}}, {101, {0, 30}},
                  {111, {0, 30}}, {112, {0, 30}}, {113, {0, 30}}, {200, {30, 0}}, {201, {30, 0}},
                  {211, {30, 0}}, {212, {30, 0}}, {213, {30, 0}}, {900, {0, 30}}}},
        // Labels of one column ending at one edge: the widest need decides,
        // the fields right of them keep their alignment.
        RoomCase{"widest_of_a_column",
                 {{11, 100}, {21, 110}},
                 {},
                 {{1, {0, 30}}, {11, {0, 30}}, {21, {0, 30}}, {31, {0, 30}}, {12, {30, 0}}, {22, {30, 0}},
                  {32, {30, 0}}, {100, {0, 30}}, {101, {0, 30}}, {111, {0, 30}}, {112, {0, 30}}, {113, {0, 30}},
                  {200, {30, 0}}, {201, {30, 0}}, {211, {30, 0}}, {212, {30, 0}}, {213, {30, 0}}, {900, {0, 30}}}},
        // Two edges add up for what lies right of both.
        RoomCase{"two_edges",
                 {{11, 90}, {211, 130}},
                 {},
                 {{1, {0, 20}}, {11, {0, 10}}, {21, {0, 10}}, {31, {0, 10}}, {12, {10, 0}}, {22, {10, 0}},
                  {32, {10, 0}}, {100, {0, 10}}, {101, {0, 10}}, {111, {0, 10}}, {112, {0, 10}}, {113, {0, 10}},
                  {200, {10, 10}}, {201, {10, 10}}, {211, {10, 10}}, {212, {10, 10}}, {213, {10, 10}},
                  {900, {0, 20}}}},
        // A hidden label needs no room.
        RoomCase{"hidden_label", {{112, 150}}, {112}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

struct FilterCase
{
    const char *typed;
    int caret;
    bool allowDecimal;
    int characterClass;
    const char *separator;
    const char *kept;
    int caretAfter;
};

class Filter : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(Filter, RemovesWhatTheClassDoesNotAllowAndPutsTheCaretBack)
{
    const FilterCase &c = GetParam();
    const FilteredText filtered =
        FilterNumericText(QString::fromUtf8(c.typed), c.caret, c.allowDecimal, c.characterClass, QString::fromUtf8(c.separator));
    EXPECT_EQ(filtered.text, QString::fromUtf8(c.kept));
    EXPECT_EQ(filtered.caret, c.caretAfter);
    EXPECT_EQ(filtered.changed, QString::fromUtf8(c.typed) != QString::fromUtf8(c.kept));
}

INSTANTIATE_TEST_SUITE_P(
    Typed, Filter,
    ::testing::Values(FilterCase{"151.5", 5, true, 2, ".", "151.5", 5},
                      FilterCase{"151a", 4, true, 2, ".", "151", 3},          // a letter typed at the end
                      FilterCase{"15x1.5", 3, true, 2, ".", "151.5", 2},      // a letter typed inside
                      FilterCase{"151.5.2", 7, true, 2, ".", "151.52", 6},    // a second separator
                      FilterCase{"151,5", 5, true, 2, ",", "151,5", 5},       // the German separator
                      FilterCase{"151.5", 5, true, 2, ",", "1515", 4},        // the other language's separator
                      FilterCase{"151.5", 5, false, 2, ".", "1515", 4},       // no separator allowed
                      FilterCase{"ab12", 4, false, 2, ".", "12", 2},          // two removed: the caret goes back one
                      FilterCase{"7G7f", 4, false, 3, ".", "77f", 3},         // hexadecimal
                      FilterCase{"1089", 4, false, 1, ".", "10", 2},          // octal
                      FilterCase{"0120", 4, false, 0, ".", "010", 3},         // binary
                      FilterCase{"12", 2, false, 9, ".", "", 0}),             // no such class
    [](const auto &info) { return "case" + std::to_string(info.index); });

} // namespace
