#pragma once
// The start-up check of the configuration: the user level exists, a current
// language and the help-pane flag are set (taken from the machine level when
// the user has none), and the dealer's factory texts are copied to the user
// level. False after message 130 when the machine level lacks what the user
// level needs.

bool CheckConfiguration();
