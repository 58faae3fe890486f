#pragma once
// The channel form's fields as the radio understands them: which of them a
// model offers, the entries of its lists, and how a channel's frequency is
// named. The channel form shows them; the detailed report prints the same.

#include "model/DataItem.h"

#include <QStringList>

// The channel settings a model may lack.
enum class ChannelFeature {
    Power,          // talkaround and repeater power: on only when limit/power_cntrl_enabled is set
    Scramble,       // scramble_code: off when limit/disable_scramble_feature is set
    Repeater,       // repeater and the transmit side of its own: off when limit/disable_repeater_feature is set
    TalkaroundScan, // talkaround_scan: needs the repeater and limit/talkaround_scan_enable
    AutoScan,       // autoScan: off when limit/disable_scan_mode is set
    DisableChannel, // disable_channel: on only when limit/disable_channel_enable is set
};

// Whether the profile's model has the feature. The profile's root item.
bool IsChannelFeatureOffered(const CDataItem &root, ChannelFeature feature);

// The lists' entries in the current language: bandwidth "12.5" (with the
// decimal separator) and "25"; power "Low" and "High"; scramble "OFF" and
// "Scramble Code 1" to "Scramble Code 3". A stored value is the position.
QStringList ChannelBandwidthEntries();
QStringList ChannelPowerEntries();
QStringList ScrambleCodeEntries();

// Whether a frequency of the table is offered in a channel's frequency
// lists: within start_freq and end_freq of `limit`, both included.
bool IsChannelFrequencyOffered(const CDataItem &root, quint32 hertz);
// A frequency list's entry for the table position (from 0): "3 - 461.025000".
QString ChannelFrequencyEntry(int position, quint32 hertz);
// What a channel's frequency list shows for a stored table position: its
// entry, or "Out of range" for a position without a frequency or with one
// the list does not offer.
QString ChannelFrequencyText(const CDataItem &root, int position);
