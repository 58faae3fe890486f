#pragma once
// The update hints by which one view of a profile asks the others for
// something: byte 0 the action, byte 1 the node type of the navigation tree
// (ProfileNode), the high 16 bits an item's position.

#include <QtGlobal>

namespace UpdateHint {

enum Action : int {
    Add = 1,    // add an item to the node (the tree adds a channel to Channels)
    Rename = 3, // the item at the position was renamed
};

constexpr quint32 Make(int action, int nodeType, int position = 0)
{
    return (quint32(action) & 0xFF) | ((quint32(nodeType) & 0xFF) << 8) | (quint32(position) << 16);
}
constexpr int ActionOf(quint32 hint) { return int(hint & 0xFF); }
constexpr int NodeTypeOf(quint32 hint) { return int((hint >> 8) & 0xFF); }
constexpr int PositionOf(quint32 hint) { return int(hint >> 16); }

} // namespace UpdateHint
