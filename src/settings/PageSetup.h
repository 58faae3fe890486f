#pragma once
// The per-user page setup that reports are printed with: four margins in
// inches, kept as texts at the user level under "PageSetup" (margin_left,
// margin_right, margin_top, margin_bottom). A report window sets the
// report's margins there while it is open and puts back what the user had.

#include <QMarginsF>
#include <QString>
#include <QStringList>
#include <optional>

class CReportPageMargins
{
public:
    // Keeps the four texts found, in the order above (an absent value as an
    // empty text), then writes the report's margins: 0.23667 inch left and
    // right, 0.16667 inch top and bottom. Failures are silent.
    void Apply();
    // Writes the kept texts back; a value that was absent comes back empty.
    void Restore();

private:
    QStringList m_saved;
};

// The margins of the page setup, in inches; nothing when a value is absent
// or is not a number.
std::optional<QMarginsF> PageSetupMargins();
