#pragma once
// A profile's values as its forms show them. For every form the navigation
// tree offers, the attributes the form shows for the profile's model, each
// with the text its control shows: the entry of a list, the text of a field,
// a check box as "ON" or "OFF". The texts come from the lists and helpers the
// forms fill their controls from; a value the form leaves out (a feature the
// model lacks, a control the installation's VisibleSetting.stv hides, a form
// the tree does not offer, a channel the tree does not list) is not there.
//
// The detailed report prints these, so that it reads as the forms do.

#include "model/DataItem.h"

#include <QString>
#include <QStringList>

#include <vector>

// One value of a form: the profile attribute that holds it (for a value
// stored in two attributes, the first) and the text its control shows.
struct ShownValue
{
    QString attribute;
    QString text;
    int field = 0; // the control that shows it, 0 for a row of a table
};

// One form with the values it shows.
struct ShownForm
{
    // "RadioInformation", "GeneralSettings", "AudioSettings", "Buttons",
    // "Frequency", "Channel", "ScanList", "CustomizedPL", "CustomizedDPL".
    QString name;
    // The row of the frequency table or the channel, from 1; 0 for the others.
    int number = 0;
    std::vector<ShownValue> values;
    // The scan list's members, as its list shows them.
    QStringList members;
    // One channel form: receive and transmit in one column (no repeater).
    // A channel in talkaround shows its note as the value "talkaround".
    bool oneColumn = false;
    // A disabled channel: the form greys all but its Disable box.
    bool disabled = false;
};

// A check box in words: "ON" when ticked, "OFF" when clear.
QString CheckBoxText(bool checked);

// The radio information form's texts: "R01.07" from a phase letter and two
// numbers of factory_setting; "136.000000 - 174.000000" (with the decimal
// separator) from two frequencies of `limit`.
QString VersionText(const CDataItem &factory, const char *phase, const char *major, const char *minor);
QString FrequencyRangeText(const CDataItem &limit, const char *low, const char *high);

// Every form of the profile that shows values, in the navigation tree's
// order: radio information, general settings, audio settings, buttons, the
// frequency table (one per row), the channels (one per channel the tree
// lists), the scan list, the customised PL and DPL codes. The profile's
// root item; the profile's own missing-attribute error is passed on.
std::vector<ShownForm> ShownForms(const CDataItem &root);
