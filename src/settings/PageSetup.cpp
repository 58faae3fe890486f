/*
 * Swaps the user's stored page margins for fixed report margins and back, and reads the margins as
 * numbers. Apply must run before Restore on the same object, because Restore writes m_saved back
 * by position in kMargins. PageSetupMargins reads the same keys.
 */
#include "settings/PageSetup.h"

#include "settings/ConfigStore.h"

namespace {

struct MarginValue
{
    const char *name;
    const char *report;
};

constexpr MarginValue kMargins[] = {
    {"margin_left", "0.23667"},
    {"margin_right", "0.23667"},
    {"margin_top", "0.16667"},
    {"margin_bottom", "0.16667"},
};

QString Key(const MarginValue &value)
{
    return QStringLiteral("PageSetup/") + QLatin1String(value.name);
}

} // namespace

void CReportPageMargins::Apply()
{
    m_saved.clear();
    if (!ConfigStore::EnsureUserStore())
        return;
    for (const MarginValue &value : kMargins) {
        m_saved << ConfigStore::ReadString(ConfigStore::Level::User, Key(value));
        ConfigStore::WriteString(Key(value), QLatin1String(value.report));
    }
}

void CReportPageMargins::Restore()
{
    if (!ConfigStore::EnsureUserStore())
        return;
    // Without an earlier Apply, or after one that found no user store, m_saved is empty and
    // nothing is written.
    for (qsizetype i = 0; i < m_saved.size(); ++i)
        ConfigStore::WriteString(Key(kMargins[i]), m_saved[i]);
}

std::optional<QMarginsF> PageSetupMargins()
{
    double inches[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        inches[i] = ConfigStore::ReadString(ConfigStore::Level::User, Key(kMargins[i])).toDouble(&ok);
        if (!ok || inches[i] < 0)
            return std::nullopt;
    }
    // kMargins runs left, right, top, bottom, but QMarginsF takes left, top, right, bottom, hence
    // indices 0, 2, 1, 3.
    return QMarginsF(inches[0], inches[2], inches[1], inches[3]);
}
