// SPDX-License-Identifier: GPL-3.0-or-later
#include "PowerCurve.h"

#include "PowerCurvePainter.h"
#include "TestNames.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

namespace {

std::function<PowerCurve::ServiceAddress()> g_serviceProvider;

} // namespace

QString resultRowLine(const ResultRow& row) {
    QStringList groups;
    for (qint64 size : row.groupSizes)
        groups << QString::number(size);
    const StatisticalTest& test = statisticalTest(row.test);
    const QString power = !row.covariates.isEmpty()
                              ? QStringLiteral("power of %1").arg(TestNames::ancovaName(row.covariates))
                          : test.isDefault ? QStringLiteral("power")
                                           : QStringLiteral("power of %1").arg(test.name);
    QString line = QStringLiteral("N = %1: %2 per group, %3 %4")
                       .arg(row.total)
                       .arg(groups.join(QStringLiteral(", ")), power, powerText(row.power));
    if (!row.target.isEmpty()) line += QStringLiteral(" (target %1)").arg(row.target);
    return line;
}

QString effectSizeLine(const PowerCurveRequest::OneWayDesign& design) {
    if (!statisticalTest(design.test).hasCohensF) return QString();
    const qint64 total = design.relativeTotal();
    QStringList weights;
    for (qint64 r : design.relativeSizes)
        weights << QStringLiteral("%1/%2").arg(r).arg(total);
    return QStringLiteral("Cohen's f = %1 with the group weights %2")
        .arg(QString::number(PowerCurveRequest::cohensF(design), 'g', 3), weights.join(QStringLiteral(", ")));
}

QStringList designLines(const PowerCurveRequest::OneWayDesign& design) {
    const auto numbers = [](const auto& values) {
        QStringList out;
        for (const auto v : values)
            out << QString::number(double(v), 'g', 12);
        return out.join(QStringLiteral(", "));
    };
    QString spread = QStringLiteral("common variance %1").arg(QString::number(design.variance, 'g', 12));
    if (!design.groupVariances.isEmpty())
        spread = QStringLiteral("variances %1").arg(numbers(design.groupVariances));
    if (const StatisticalTest& test = statisticalTest(design.test); !test.isDefault)
        spread += QStringLiteral("; ") + test.name;
    // The power is the adjusted analysis's: the picture says so, as the results' heading does.
    if (design.covariates > 0)
        spread +=
            QStringLiteral("; ") +
            TestNames::ancovaName(TestNames::covariatesText(design.covariates, design.covariateRSquared));
    return {QStringLiteral("Type I error rate (alpha) %1").arg(QString::number(design.alpha, 'g', 12)),
            QStringLiteral("%1 groups with relative sizes %2")
                .arg(design.groups())
                .arg(numbers(design.relativeSizes)),
            QStringLiteral("Means %1; %2").arg(numbers(design.means), spread)};
}

void PowerCurve::setServiceProvider(std::function<ServiceAddress()> provider) {
    g_serviceProvider = std::move(provider);
}

PowerCurve::ServiceAddress PowerCurve::serviceAddress() {
    return g_serviceProvider ? g_serviceProvider() : ServiceAddress{};
}

PowerCurve::PowerCurve(QObject* parent) : QObject(parent) {}

void PowerCurve::setDesign(const std::optional<PowerCurveRequest::OneWayDesign>& design,
                           const QJsonObject& document, const QVector<ResultRow>& rows,
                           bool solvingForSampleSize) {
    m_document = document;
    m_rows = rows;
    m_solvingForSampleSize = solvingForSampleSize;
    m_design = design;
    m_reachedTotal = 0;
    m_rowLines.clear();
    m_effectSizeLine.clear();
    m_typeIErrorWarning.clear();
    m_testSizeLine.clear();
    m_groupSizes.clear();
    m_points.clear();
    if (m_design) {
        QVector<qint64> totals;
        for (const ResultRow& row : rows) {
            m_rowLines << resultRowLine(row);
            totals << row.total;
        }
        m_effectSizeLine = effectSizeLine(*m_design);
        m_typeIErrorWarning = TestNames::typeIErrorWarning(*m_design);
        if (!rows.isEmpty()) m_groupSizes = PowerCurveRequest::groupSizes(*m_design, totals);
    }
    m_status = m_groupSizes.isEmpty() ? Status::Unavailable : Status::Waiting;
    emit changed();
}

void PowerCurve::request() {
    const ServiceAddress service = g_serviceProvider ? g_serviceProvider() : ServiceAddress{};
    if (m_status != Status::Waiting || service.baseAddress.isEmpty()) return setStatus(Status::Unavailable);
    askTestSize(service);
    QVector<double> powers;
    for (const ResultRow& row : m_rows)
        powers << row.power;
    if (m_solvingForSampleSize || !PowerCurveRequest::goesOnToReachedPower(powers)) return requestPoints();
    // Every row below 0.8: the total that reaches it first, then the curve on to it. Without that total
    // (beyond the service's limits, or no answer) the curve keeps the table's range. Bound to this curve:
    // when the screen closes first, nothing more is asked.
    PowerCurveRequest::askReachedTotal(this, service, m_document, [this](std::optional<qint64> total) {
        if (total) {
            m_reachedTotal = *total;
            QVector<qint64> totals{*total};
            for (const ResultRow& row : m_rows)
                totals << row.total;
            m_groupSizes = PowerCurveRequest::groupSizes(*m_design, totals);
        }
        requestPoints();
    });
}

void PowerCurve::askTestSize(const ServiceAddress& service) {
    if (!m_design || m_design->test != TestKind::Welch || m_rows.isEmpty()) return;
    // At the table's smallest total, where the test's own rate departs most from alpha.
    qint64 smallest = m_rows.first().total;
    for (const ResultRow& row : m_rows)
        smallest = std::min(smallest, row.total);
    const qint64 relativeTotal = m_design->relativeTotal();
    if (relativeTotal <= 0 || smallest % relativeTotal != 0) return;
    const QVector<qint64> groupSize{smallest / relativeTotal};
    const double alpha = m_design->alpha;
    PowerCurveRequest::askPoints(
        this, service, PowerCurveRequest::equalMeansDocument(m_document), groupSize,
        [this, alpha](const std::optional<QVector<PowerCurveRequest::Point>>& points) {
            if (!points || points->isEmpty()) return;
            m_testSizeLine = TestNames::testSizeLine(points->first().power, alpha);
            if (!m_testSizeLine.isEmpty()) emit changed();
        });
}

QString PowerCurve::typeIErrorWarning() const {
    QStringList out;
    if (!m_typeIErrorWarning.isEmpty()) out << m_typeIErrorWarning;
    if (!m_testSizeLine.isEmpty()) out << m_testSizeLine;
    return out.join(QLatin1Char('\n'));
}

void PowerCurve::requestPoints() {
    const ServiceAddress service = g_serviceProvider ? g_serviceProvider() : ServiceAddress{};
    if (service.baseAddress.isEmpty()) return setStatus(Status::Unavailable);
    PowerCurveRequest::askPoints(
        this, service, m_document, m_groupSizes,
        [this](const std::optional<QVector<PowerCurveRequest::Point>>& points) { answered(points); });
}

void PowerCurve::answered(const std::optional<QVector<PowerCurveRequest::Point>>& points) {
    if (!points || points->isEmpty()) return failed();
    qint64 largest = m_reachedTotal;
    for (const ResultRow& row : m_rows)
        largest = std::max(largest, row.total);
    m_points = PowerCurveRequest::shownPoints(*points, largest);
    setStatus(Status::Shown);
}

void PowerCurve::failed() {
    m_points.clear();
    setStatus(Status::Unavailable);
}

void PowerCurve::setStatus(Status status) {
    m_status = status;
    emit changed();
}

QVector<ResultRow> PowerCurve::targets() const {
    QVector<ResultRow> out;
    if (!m_solvingForSampleSize) return out;
    for (const ResultRow& row : m_rows)
        if (!row.target.isEmpty()) out << row;
    return out;
}

QStringList PowerCurve::lines() const {
    QStringList out = m_rowLines;
    if (!m_effectSizeLine.isEmpty()) out << m_effectSizeLine;
    if (!m_typeIErrorWarning.isEmpty()) out << m_typeIErrorWarning;
    if (!m_testSizeLine.isEmpty()) out << m_testSizeLine;
    return out;
}

QString PowerCurve::summary() const {
    if (m_status != Status::Shown || m_points.isEmpty())
        return m_status == Status::Unavailable ? notAvailableText : QString();
    return QStringLiteral("Power curve: power %1 at a total of %2 to power %3 at a total of %4")
        .arg(powerText(m_points.first().power))
        .arg(m_points.first().total)
        .arg(powerText(m_points.last().power))
        .arg(m_points.last().total);
}

void PowerCurve::setDrawnSize(const QSizeF& size) {
    if (size.isEmpty() || size == m_drawnSize) return;
    m_drawnSize = size;
}

QByteArray PowerCurve::png(qreal scale) const {
    if (m_status != Status::Shown) return QByteArray();
    const QImage image = PowerCurvePainter::picture(*this, m_drawnSize,
                                                    m_design ? designLines(*m_design) : QStringList(), scale);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}
