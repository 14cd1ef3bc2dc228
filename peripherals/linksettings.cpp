/*
 * Builds the link bounds by laying usable values from the settings over the defaults of the
 * struct.
 */
#include "linksettings.h"

#include "platform/places/stationplaces.h"

#include <QString>

namespace prodauto::peripherals {

namespace {

int positive(const char *key, int fallback)
{
    bool ok = false;
    const int value = places::setting(QStringLiteral("links/") + QLatin1String(key), fallback).toInt(&ok);
    // Text that is no number, zero and negative values all give the fallback: "0" for
    // connectTimeoutMs leaves 10000.
    return ok && value > 0 ? value : fallback;
}

} // namespace

LinkSettings LinkSettings::standard()
{
    // The fresh object already holds the defaults, and each one serves as its own fallback below.
    LinkSettings s;
    s.incompleteMessageMs = positive("incompleteMessageMs", s.incompleteMessageMs);
    s.connectTimeoutMs = positive("connectTimeoutMs", s.connectTimeoutMs);
    s.keepAliveSeconds = positive("keepAliveSeconds", s.keepAliveSeconds);
    s.keepAliveIntervalSeconds = positive("keepAliveIntervalSeconds", s.keepAliveIntervalSeconds);
    s.keepAliveProbes = positive("keepAliveProbes", s.keepAliveProbes);
    return s;
}

} // namespace prodauto::peripherals
