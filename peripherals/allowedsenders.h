#pragma once

#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace prodauto::peripherals {

// The addresses that may connect to a port the station listens on: single addresses and
// CIDR ranges, IPv4 and IPv6 (an IPv4 peer reaching a dual-stack socket as ::ffff:a.b.c.d
// is matched as a.b.c.d). "any" lets every address; an empty list none.
class AllowedSenders
{
public:
    static AllowedSenders everyone();

    // Entries as a plant writes them ("10.0.3.21, 10.0.3.22 10.0.4.0/24", "any"), split at
    // commas and blanks. Nothing, with the faulty entry in *error, when one is neither an
    // address nor a range.
    static std::optional<AllowedSenders> parse(const QStringList &entries, QString *error);

    bool allows(const QHostAddress &peer) const;
    bool allowsNobody() const { return !m_everyone && m_ranges.isEmpty(); }
    // As written back in a log line: "any", "none" or the entries.
    QString toString() const;

private:
    bool m_everyone = false;
    QList<QPair<QHostAddress, int>> m_ranges;
};

// An IPv4 address carried in IPv6 (::ffff:a.b.c.d) as the IPv4 address; others unchanged.
QHostAddress plainAddress(const QHostAddress &address);

// Where and to whom the controller port of a line is open, from the settings file: the
// line's group ([line3]) first, else [links].
//   listenAddress   the local address to listen on; every address when not set
//   allowedSenders  the senders that may connect (see AllowedSenders). Not set in either
//                   group: every address, as before the setting existed (sendersSet false,
//                   and the station warns at each start)
struct ControllerPortSettings
{
    QHostAddress listenAddress{QHostAddress::Any};
    AllowedSenders senders = AllowedSenders::everyone();
    bool sendersSet = false;
    // Where allowedSenders was found ("[line3]", "[links]"), for messages.
    QString sendersGroup;

    // Nothing, with the reason in *error, when a value is unusable: a wrong value must
    // neither open the line to everyone nor silently close it.
    static std::optional<ControllerPortSettings> forLine(qint64 line, QString *error);
};

} // namespace prodauto::peripherals
