#pragma once
// What a screen reader on Linux calls a form's drop-down lists. Qt names a
// list by its selected entry there and leaves the caption to the label
// relation, which not every screen reader follows; a dealer moving through
// the channel form would hear "12.5" instead of "Bandwidth (KHz)". The forms'
// lists are named by their label instead; the selected entry stays their
// value, and everything else is Qt's own.

// Makes the form lists (drop-down lists carrying the dynamic property
// `idProperty`, the forms' control identifier) answer with their label's
// caption as name. Safe to call more than once; the first call's property
// counts.
void InstallFormListAccessibility(const char *idProperty);
