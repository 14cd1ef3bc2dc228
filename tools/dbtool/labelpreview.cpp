/*
 * Draws labels through the ZPL renderer, lists each drawing's size and warnings, then writes PNG
 * files or opens a window. labelPreview starts from a label file, or lends the caller's connection
 * to the shared database session and builds the label of a box; showLabelBytes starts from printer
 * bytes already in hand. Both end in show, which returns 1 with a line of explanation when there
 * is nothing to draw, a file cannot be written or no window can be opened.
 */
#include "labelpreview.h"

#include "labels/codepage.h"
#include "labels/preview/labelpreview.h"

#include "common/apperror.h"
#include "platform/db/session.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace prodauto::dbtool {

namespace {

// The bytes the printer got for a label file: a file of the label archive is read as its
// index says it was sent (a label text in its code page, a print file as it is); any other
// file is printer bytes already.
QByteArray labelFileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    QFile index(QFileInfo(path).dir().filePath(QStringLiteral("index.tsv")));
    if (index.open(QIODevice::ReadOnly)) {
        while (!index.atEnd()) {
            // Counting from 0, column 4 is matched against the file name and column 6 tells the
            // kind. value() gives an empty string for a short row, so a matching row without a
            // kind counts as label text. Without an index or a matching row the bytes stay as
            // read.
            const QStringList columns = QString::fromUtf8(index.readLine()).trimmed().split(QLatin1Char('\t'));
            if (columns.value(4) == QFileInfo(path).fileName() && columns.value(6) != QLatin1String("arquivo"))
                return labels::labelTextBytes(QString::fromUtf8(bytes));
        }
    }
    return bytes;
}

bool hasScreen()
{
    // The offscreen platform has a primary screen too, so the platform's name must be checked as
    // well.
    return QGuiApplication::platformName() != QLatin1String("offscreen") && QGuiApplication::primaryScreen();
}

int show(const QList<labels::LabelDrawing> &drawings, const QString &out, QTextStream &text)
{
    if (drawings.isEmpty()) {
        text << "no label to draw (no ^XA … ^XZ)\n";
        return 1;
    }
    for (qsizetype i = 0; i < drawings.size(); ++i) {
        const labels::LabelDrawing &d = drawings.at(i);
        text << "label " << (i + 1) << ": " << d.image.width() << " x " << d.image.height() << " dots at " << d.dpi
             << " dpi\n";
        for (const QString &warning : d.warnings)
            text << "  warning: " << warning << "\n";
    }
    if (!out.isEmpty()) {
        for (qsizetype i = 0; i < drawings.size(); ++i) {
            QString name = out;
            // With two drawings box.12.png becomes box.12-1.png and box.12-2.png; a single drawing
            // keeps the name given. The data is PNG whatever the suffix says.
            if (drawings.size() > 1) {
                const QFileInfo info(out);
                name = info.dir().filePath(info.completeBaseName() + QLatin1Char('-') + QString::number(i + 1) + QLatin1Char('.')
                                           + (info.suffix().isEmpty() ? QStringLiteral("png") : info.suffix()));
            }
            if (!drawings.at(i).image.save(name, "PNG")) {
                text << "cannot write " << name << "\n";
                return 1;
            }
            text << "written " << name << "\n";
        }
        return 0;
    }
    // Widgets need a QApplication, and a caller may be running under a plain QCoreApplication.
    if (!hasScreen() || !qobject_cast<QApplication *>(QCoreApplication::instance())) {
        text << "no screen to show the label on: name a file with --out FILE.png\n";
        return 1;
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("prodauto-db label-preview"));
    auto *layout = new QVBoxLayout(&window);
    auto *scroll = new QScrollArea(&window);
    auto *labelsBox = new QWidget;
    auto *column = new QVBoxLayout(labelsBox);
    const int height = qMax(300, QGuiApplication::primaryScreen()->availableGeometry().height() - 120);
    for (const labels::LabelDrawing &d : drawings) {
        auto *label = new QLabel;
        // Labels are shrunk but never enlarged: with 1080 usable pixels the limit is 960, so a
        // label 1218 dots high is shown at 960 and one of 812 stays at 812.
        label->setPixmap(QPixmap::fromImage(d.image.scaledToHeight(qMin(height, d.image.height()), Qt::SmoothTransformation)));
        label->setFrameShape(QFrame::Box);
        column->addWidget(label);
    }
    scroll->setWidget(labelsBox);
    layout->addWidget(scroll);
    window.resize(qMin(1200, labelsBox->sizeHint().width() + 40), height + 40);
    window.show();
    return QApplication::exec();
}

} // namespace

int showLabelBytes(const QByteArray &printerBytes, int dpi, const QString &out, QTextStream &text)
{
    return show(labels::ZplRenderer(dpi > 0 ? dpi : 203).render(printerBytes), out, text);
}

int labelPreview(const QString &connectionName, const LabelPreview &request, QTextStream &out)
{
    if (!request.file.isEmpty())
        return showLabelBytes(labelFileBytes(request.file), request.dpi, request.out, out);

    // The label calls below are given no connection, so the session must hold the caller's before
    // they run. The destructor of release gives it back on every return and on an exception.
    db::DatabaseSession::instance().adopt(connectionName, db::DatabaseSession::AfterConnectPolicy::Skip);
    struct Release
    {
        ~Release() { db::DatabaseSession::instance().release(); }
    } release;
    double layout = 0;
    const std::optional<labels::TEtiqueta> box = labels::boxLabelRequest(request.box, &layout);
    if (!box) {
        out << "there is no production entry of box " << request.box << "\n";
        return 1;
    }
    if (request.layout != 0)
        layout = request.layout;
    if (layout == 0) {
        out << "box " << request.box << " has no label layout (order item or product): name one with --layout\n";
        return 1;
    }
    out << "box " << box->numeroCaixa << ", layout " << layout << "\n";
    return show(labels::drawLayout(*box, layout, request.dpi), request.out, out);
}

} // namespace prodauto::dbtool
