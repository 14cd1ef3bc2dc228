/*
 * Decides which peers may use a line's controller port and reads that choice, with the address to
 * listen on, from the settings. forLine looks a key up, lets parse turn the sender entries into
 * ranges and returns one settings value; allows then tests a peer against those ranges. Both parse
 * and allows pass addresses through plainAddress, so the two sides are compared in the same form.
 * A bad value ends in an empty optional with the text in *error.
 */
#include "allowedsenders.h"

#include "platform/places/stationplaces.h"

#include <QRegularExpression>
#include <QVariant>

namespace prodauto::peripherals {

AllowedSenders AllowedSenders::everyone()
{
    AllowedSenders senders;
    senders.m_everyone = true;
    return senders;
}

std::optional<AllowedSenders> AllowedSenders::parse(const QStringList &entries, QString *error)
{
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    AllowedSenders senders;
    for (const QString &value : entries) {
        for (const QString &entry : value.split(separators, Qt::SkipEmptyParts)) {
            // The loop goes on after "any", so a faulty entry beside it still fails the whole
            // list.
            if (entry.compare(QLatin1String("any"), Qt::CaseInsensitive) == 0) {
                senders.m_everyone = true;
                continue;
            }
            QPair<QHostAddress, int> range;
            if (entry.contains(QLatin1Char('/'))) {
                range = QHostAddress::parseSubnet(entry);
            } else {
                const QHostAddress address(entry);
                range = {address, address.protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128};
            }
            // parseSubnet reports a bad range as a null address with length -1; a bad single
            // address is null too.
            if (range.first.isNull() || range.second < 0) {
                *error = QStringLiteral("\"%1\" is neither an address nor a range (10.0.3.21, 10.0.3.0/24)").arg(entry);
                return std::nullopt;
            }
            // An IPv4 range written in its IPv6 form matches IPv4 peers.
            const QHostAddress plain = plainAddress(range.first);
            if (plain.protocol() != range.first.protocol() && range.second >= 96)
                range = {plain, range.second - 96};
            senders.m_ranges << range;
        }
    }
    return senders;
}

bool AllowedSenders::allows(const QHostAddress &peer) const
{
    if (m_everyone)
        return true;
    const QHostAddress address = plainAddress(peer);
    for (const auto &range : m_ranges) {
        if (address.isInSubnet(range))
            return true;
    }
    return false;
}

QString AllowedSenders::toString() const
{
    if (m_everyone)
        return QStringLiteral("any");
    if (m_ranges.isEmpty())
        return QStringLiteral("none");
    QStringList shown;
    for (const auto &range : m_ranges) {
        const bool single = range.second == (range.first.protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128);
        shown << (single ? range.first.toString() : range.first.toString() + QLatin1Char('/') + QString::number(range.second));
    }
    return shown.join(QStringLiteral(", "));
}

QHostAddress plainAddress(const QHostAddress &address)
{
    bool mapped = false;
    const quint32 ipv4 = address.protocol() == QAbstractSocket::IPv6Protocol ? address.toIPv4Address(&mapped) : 0;
    return mapped ? QHostAddress(ipv4) : address;
}

std::optional<ControllerPortSettings> ControllerPortSettings::forLine(qint64 line, QString *error)
{
    const QString lineGroup = QStringLiteral("line%1").arg(line);
    // The line's own value, else the station's; an invalid variant when neither is set.
    const auto lookUp = [&](const QString &key, QString *group) {
        for (const QString &candidate : {lineGroup, QStringLiteral("links")}) {
            const QVariant value = places::setting(candidate + QLatin1Char('/') + key);
            // A valid but empty value ends the search too. *group is written only on a hit, so
            // sendersGroup stays empty when neither group has the key.
            if (value.isValid()) {
                *group = QLatin1Char('[') + candidate + QLatin1Char(']');
                return value;
            }
        }
        return QVariant();
    };

    ControllerPortSettings settings;
    QString group;
    const QVariant listen = lookUp(QStringLiteral("listenAddress"), &group);
    // A value with commas may arrive as a list, which toString would turn into empty text; joined,
    // it reaches the error message whole. Blank text keeps the default address.
    const QString listenText = listen.toStringList().join(QLatin1Char(',')).trimmed();
    if (!listenText.isEmpty()) {
        settings.listenAddress = QHostAddress(listenText);
        if (settings.listenAddress.isNull()) {
            *error = QStringLiteral("%1 listenAddress: \"%2\" is no address").arg(group, listenText);
            return std::nullopt;
        }
    }
    const QVariant senders = lookUp(QStringLiteral("allowedSenders"), &settings.sendersGroup);
    // A value that is set but holds no entries gives an empty list, which admits nobody; only an
    // invalid variant keeps the default of everyone.
    if (senders.isValid()) {
        QString why;
        const std::optional<AllowedSenders> parsed = AllowedSenders::parse(senders.toStringList(), &why);
        if (!parsed) {
            *error = settings.sendersGroup + QStringLiteral(" allowedSenders: ") + why;
            return std::nullopt;
        }
        settings.senders = *parsed;
        settings.sendersSet = true;
    }
    return settings;
}

} // namespace prodauto::peripherals
