#pragma once

namespace prodauto::peripherals {

// The bounds of the station's links to its line equipment, from the [links] group of the
// settings file; a missing or unusable value keeps its default.
//   incompleteMessageMs   how long a controller's message in pieces may wait for its rest
//   connectTimeoutMs      how long one attempt to reach a controller or a scale may take
//   keepAliveSeconds      how long a TCP link may stay silent before the station asks the
//                         peer whether it is still there (TCP keepalive)
//   keepAliveIntervalSeconds, keepAliveProbes   how often it asks, and how many unanswered
//                         questions mean the peer is gone
// A peer that vanishes without closing (power lost, cable cut) is so noticed within
// keepAliveSeconds + keepAliveIntervalSeconds * keepAliveProbes.
struct LinkSettings
{
    int incompleteMessageMs = 3000;
    int connectTimeoutMs = 10000;
    int keepAliveSeconds = 5;
    int keepAliveIntervalSeconds = 2;
    int keepAliveProbes = 3;

    static LinkSettings standard();
};

} // namespace prodauto::peripherals
