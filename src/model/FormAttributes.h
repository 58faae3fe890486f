#pragma once
// A profile's attributes as the forms read them: an optional attribute that
// the profile lacks (a setting the model does not have) reads as 0, as
// false or as an empty text, where the data item itself would raise error
// 133 for it.

#include "model/DataItem.h"

#include <QString>

// The child element of that name, or an empty item.
inline CDataItem ChildNamed(const CDataItem &item, const char *name)
{
    CDataItem child;
    item.GetChildByName(QLatin1String(name), child);
    return child;
}

inline int AttributeNumber(const CDataItem &item, const char *attribute)
{
    const QString name = QLatin1String(attribute);
    return item.HasAttribute(name) ? item.GetAttributeValue(name).toInt() : 0;
}

inline QString AttributeText(const CDataItem &item, const char *attribute)
{
    const QString name = QLatin1String(attribute);
    return item.HasAttribute(name) ? item.GetAttributeValue(name).toString() : QString();
}
