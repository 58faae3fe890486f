#pragma once
// What differs between two profiles, named as the dealer sees it: by the
// navigation tree's node and the form's field, with the texts the forms
// show. Channels are matched by position, as are the rows of the frequency
// table.

#include "model/DataItem.h"
#include "model/ProfileDocument.h"

#include <QString>

#include <vector>

struct ProfileDifference
{
    ProfileNode node = ProfileNode::Radio;
    int position = -1; // the channel's or frequency table row's position, -1 for the others
    QString place;     // "CH03 (3)", "General Settings"
    QString field;     // "Receive Frequency (MHz)"; empty when a whole channel or row is on one side only
    QString before;    // the first profile's text; "—" when it has no such value
    QString after;     // the second profile's
};

// "CH03 (3) Receive Frequency (MHz): 151.500000 → 151.625000",
// "General Settings / Power Up Text: HELLO → WELCOME".
QString DifferenceText(const ProfileDifference &difference);

// Every difference of the second profile from the first, in the navigation
// tree's order. The profiles' root items.
std::vector<ProfileDifference> CompareProfiles(const CDataItem &first, const CDataItem &second);
