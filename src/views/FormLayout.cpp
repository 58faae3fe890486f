/*
 * Rectangle arithmetic for the forms' layouts, and the numeric filters of the entry fields.
 * ItemsOf gives items with empty rectangles, which the caller fills from the design.
 * MakeRoomForTexts then widens the form at right edges, CollapseHiddenRows moves runs up past
 * hidden rows, LayOut centres everything under the title and ScrollExtent measures the result,
 * sharing ContentBox and the margins. The filters strip characters outside a digit class, and the
 * frequency filter also trims the value and its length.
 */
#include "views/FormLayout.h"

#include <algorithm>
#include <map>

namespace FormLayout {

namespace {

// Bottom edge as the forms count it: the first row below the rectangle.
int Bottom(const QRect &rect)
{
    // One past QRect::bottom(): y 10 and height 20 give 30.
    return rect.y() + rect.height();
}

bool Counts(const LayoutItem &item)
{
    // End-of-run marks are left out of every lookup and measure.
    return item.role != LayoutEntry::EndOfRun;
}

// The end of the run that starts at `first`: consecutive items of one column
// with no end-of-run mark among them.
size_t RunEnd(const std::vector<LayoutItem> &items, size_t first)
{
    size_t end = first;
    // For the items Left, Left, end mark, the run from 0 ends at 2.
    while (end < items.size() && items[end].column == items[first].column && Counts(items[end]))
        ++end;
    return end;
}

size_t SkipEndMarks(const std::vector<LayoutItem> &items, size_t at)
{
    while (at < items.size() && !Counts(items[at]))
        ++at;
    return at;
}

// Walks one run with the shift it starts from; the shift it ends with.
int WalkRun(std::vector<LayoutItem> &items, size_t first, size_t end, int shift)
{
    for (size_t i = first; i < end; ++i) {
        LayoutItem &item = items[i];
        // The carried shift is applied first, so a hidden row's top below is its moved one.
        if (shift != 0)
            item.rect.translate(0, -shift);
        if (!item.hidden)
            continue;
        // The new shift already includes the old one: a hidden row moved from 120 to 100, with the
        // next row at 150, gives 50, which brings the next row to 100. A hidden last row instead
        // adds its height plus 15 to the shift, 35 for a row 20 high.
        if (i + 1 < end)
            shift = items[i + 1].rect.top() - item.rect.top(); // the next row takes this one's place
        else
            shift += item.rect.height() + kMargin;
    }
    return shift;
}

} // namespace

std::vector<LayoutItem> ItemsOf(std::span<const LayoutEntry> table)
{
    std::vector<LayoutItem> items;
    items.reserve(table.size());
    for (const LayoutEntry &entry : table)
        items.push_back({entry.id, entry.role, entry.column, QRect(), false});
    return items;
}

void MakeRoomForTexts(std::vector<LayoutItem> &items, std::span<const TextWidth> widths)
{
    // The right edges to open and by how much.
    std::map<int, int> openings;
    for (const TextWidth &width : widths) {
        const auto item = std::find_if(items.begin(), items.end(), [&](const LayoutItem &each) {
            return each.id == width.id && Counts(each);
        });
        // Unknown ids, hidden controls and texts that fit open nothing.
        if (item == items.end() || item->hidden || width.needed <= item->rect.width())
            continue;
        // Keyed by the one-past right edge, and the widest need wins: needs of 10 and 25 more at
        // edge 200 open 25.
        int &opening = openings[item->rect.x() + item->rect.width()];
        opening = std::max(opening, width.needed - item->rect.width());
    }
    if (openings.empty())
        return;
    // How far a point moves: by every opening at or left of it.
    auto moved = [&](int x) {
        int by = 0;
        for (const auto &[edge, opening] : openings) {
            if (edge > x)
                break;
            by += opening;
        }
        return x + by;
    };
    for (LayoutItem &item : items) {
        const int left = moved(item.rect.x());
        // An item whose right edge reaches an opening grows by it: one spanning 150 to 350 ends at
        // 385.
        const int right = moved(item.rect.x() + item.rect.width());
        item.rect = QRect(left, item.rect.y(), right - left, item.rect.height());
    }
}

void CollapseHiddenRows(std::vector<LayoutItem> &items)
{
    if (items.empty())
        return;
    // The first item goes to 15 from the top: a top of 40 gives a shift of 25.
    int shift = items.front().rect.top() - kMargin;
    size_t at = SkipEndMarks(items, 0);
    while (at < items.size()) {
        if (items[at].column == LayoutEntry::Full) {
            const size_t end = RunEnd(items, at);
            shift = WalkRun(items, at, end, shift);
            at = SkipEndMarks(items, end);
            continue;
        }
        // Columns side by side: a left run and the right runs after it each
        // start from the same shift; what follows moves by the smallest.
        const size_t groupStart = at;
        const int incoming = shift;
        int smallest = INT_MAX;
        bool first = true;
        // The group is the first non-full run and any right runs after it; a full item or a second
        // left run ends it.
        while (at < items.size() && items[at].column != LayoutEntry::Full
               && (first || items[at].column == LayoutEntry::Right)) {
            first = false;
            const size_t end = RunEnd(items, at);
            smallest = std::min(smallest, WalkRun(items, at, end, incoming));
            at = SkipEndMarks(items, end);
        }
        for (size_t i = groupStart; i < at; ++i) {
            LayoutItem &frame = items[i];
            if (frame.role != LayoutEntry::Frame)
                continue;
            // Frames shrink by how far the group's end rose: a frame 200 high, with a shift of 10
            // in and 40 out, is left 170 high; a frame that would vanish keeps its height.
            const int height = frame.rect.height() - (smallest - incoming);
            if (height > 0)
                frame.rect.setHeight(height);
        }
        // The column that rose least still needs its room, so what follows moves only by that
        // column's shift.
        shift = smallest;
    }
}

QRect ContentBox(const std::vector<LayoutItem> &items)
{
    QRect box;
    // Index 0, the title, is left out. A null box united with a rectangle gives that rectangle, so
    // a form with nothing visible gives a null box.
    for (size_t i = 1; i < items.size(); ++i)
        if (!items[i].hidden && Counts(items[i]))
            box = box.united(items[i].rect);
    return box;
}

void LayOut(std::vector<LayoutItem> &items, int width)
{
    if (items.empty() || width <= 0)
        return;
    const QRect box = ContentBox(items);
    int titleWidth = box.width() + kSideMargins;
    if (width > titleWidth)
        titleWidth = width - kSideMargins;
    QRect &title = items.front().rect;
    const int oldCentre = title.x() + title.width() / 2;
    title = QRect(kMargin, kMargin, titleWidth, kTitleHeight);
    // The new centre is the page's: a title 770 wide centres at 400, so from an old centre at 300
    // everything moves 100 to the right.
    const int shift = (titleWidth + kSideMargins) / 2 - oldCentre;
    if (shift == 0)
        return;
    for (size_t i = 1; i < items.size(); ++i)
        items[i].rect.translate(shift, 0);
}

QSize ScrollExtent(const std::vector<LayoutItem> &items)
{
    if (items.empty())
        return QSize();
    const QRect box = ContentBox(items);
    // The extent starts at the content's top or the title's bottom, whichever is higher: content
    // from 50 to 450 under a title ending at 43 gives a height of 465.
    const int top = std::min(box.top(), Bottom(items.front().rect));
    return QSize(box.width() + kSideMargins, Bottom(box) + kBottomMargin - top);
}

} // namespace FormLayout

namespace {

bool InClass(QChar ch, int characterClass)
{
    const char16_t c = ch.unicode();
    switch (characterClass) {
    case 0: return c == u'0' || c == u'1';
    case 1: return c >= u'0' && c <= u'7';
    case 2: return c >= u'0' && c <= u'9';
    case 3: return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    default: return false;
    }
}

} // namespace

FilteredText FilterNumericText(const QString &text, int caret, bool allowDecimal, int characterClass,
                               const QString &separator)
{
    FilteredText result{text, caret, false};
    // The separator's last character counts; with no separator, a point.
    const QChar decimal = separator.isEmpty() ? QChar(u'.') : separator.back();
    // Each removal restarts the scan, with the separator unseen again.
    for (bool removed = true; removed;) {
        removed = false;
        bool separatorSeen = false;
        for (qsizetype i = 0; i < result.text.size(); ++i) {
            const QChar ch = result.text[i];
            // Only the first separator stands: "1.2.3" becomes "1.23".
            const bool isSeparator = allowDecimal && ch == decimal && !separatorSeen;
            if (isSeparator)
                separatorSeen = true;
            if (InClass(ch, characterClass) || isSeparator)
                continue;
            result.text.remove(i, 1);
            removed = result.changed = true;
            break;
        }
    }
    if (result.changed)
        result.caret = std::clamp(caret - 1, 0, int(result.text.size()));
    return result;
}

FilteredText FilterFrequencyText(const QString &text, int caret, const QString &separator)
{
    constexpr double kHighest = 4294.967295;
    FilteredText result = FilterNumericText(text, caret, true, 2, separator);
    const QChar decimal = separator.isEmpty() ? QChar(u'.') : separator.back();
    auto tooLarge = [&] {
        QString plain = result.text;
        plain.replace(decimal, QLatin1Char('.'));
        bool ok = false;
        const double value = plain.toDouble(&ok);
        return ok && value > kHighest;
    };
    auto tooManyDigits = [&] { return !result.text.contains(decimal) && result.text.size() > 4; };
    while (!result.text.isEmpty() && (tooLarge() || tooManyDigits())) {
        // The character before the caret goes, or the last one when the caret is at 0: "4295" with
        // the caret at 4 becomes "429".
        const int at = result.caret > 0 ? result.caret - 1 : int(result.text.size()) - 1;
        result.text.remove(at, 1);
        result.caret = at;
        result.changed = true;
    }
    const qsizetype point = result.text.indexOf(decimal);
    // Six digits after the separator: "1.1234567" is cut to "1.123456".
    if (point >= 0 && result.text.size() - point - 1 > 6) {
        result.text.truncate(point + 7);
        result.changed = true;
    }
    if (result.text.size() > 16) {
        result.text.truncate(16);
        result.changed = true;
    }
    // The truncations can leave the caret past the end.
    result.caret = std::min(result.caret, int(result.text.size()));
    return result;
}
