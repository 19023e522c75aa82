#include "app/PointPlot.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>

#include <QMouseEvent>
#include <QPainter>

#include "app/RecordTableModel.h"
#include "common/Platform.h"

namespace tenkova {

namespace {

constexpr int kMargin = 14;            // pixels beside the points
constexpr int kScaleStrip = 34;        // pixels under the points, for the scale bar and the axes
constexpr int kDot = 3;                // a point's side in pixels
constexpr double kClickPixels = 8;     // how near a click must be to a point
constexpr double kScaleFraction = 0.3; // the scale bar's longest share of the width
constexpr double kLeastExtent = 1;     // metres, for a single point or a line of points

// The drawing order: the points that need attention come last, on top.
constexpr RecordOutcome kDrawOrder[] = {RecordOutcome::Grid, RecordOutcome::Converted, RecordOutcome::Unchanged,
                                        RecordOutcome::Fallback, RecordOutcome::Failed};
static_assert(std::size(kDrawOrder) == kRecordOutcomes);

QString MetresText(double metres) {
  if (metres >= 1000) return QString::number(metres / 1000, 'g', 6) + QStringLiteral(" km");
  return QString::number(metres, 'g', 6) + QStringLiteral(" m");
}

}  // namespace

QColor MethodColour(RecordOutcome outcome) {
  switch (outcome) {
    case RecordOutcome::Grid:
      return QColor(0x2e, 0x75, 0xb6);
    case RecordOutcome::Fallback:
      return QColor(0xe6, 0x8a, 0x00);
    case RecordOutcome::Failed:
      return QColor(0xc0, 0x00, 0x00);
    case RecordOutcome::Unchanged:
      return QColor(0x70, 0x70, 0x70);
    case RecordOutcome::Converted:
      return QColor(0x1b, 0x9e, 0x77);
  }
  return Qt::black;
}

double NiceLength(double metres) {
  if (!(metres > 0)) return 0;
  const double power = std::pow(10.0, std::floor(std::log10(metres)));
  for (double step : {5.0, 2.0, 1.0}) {
    if (step * power <= metres) return step * power;
  }
  return power;
}

PointPlot::PointPlot(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pltPoints"));
  setMouseTracking(false);
  setAutoFillBackground(false);
}

QSize PointPlot::sizeHint() const { return {420, 420}; }
QSize PointPlot::minimumSizeHint() const { return {200, 200}; }

namespace {

// The plotted records of one share of the indexes: read into read[begin,
// begin + kept), in the order of the indexes, with their extent and counts.
struct ReadShare {
  struct Read {
    double north;
    double east;
    std::uint32_t record;
    RecordOutcome outcome;
  };
  std::size_t begin = 0, end = 0, kept = 0;
  double minNorth = std::numeric_limits<double>::infinity(), minEast = minNorth;
  double maxNorth = -minNorth, maxEast = -minNorth;
  std::int64_t counts[kRecordOutcomes] = {};

  void ReadFrom(const RunRecords& records, const std::vector<std::uint32_t>& indexes, Read* read) {
    for (std::size_t k = begin; k < end; ++k) {
      const std::uint32_t i = indexes[k];
      const double north = records.XBefore(i);
      const double east = records.YBefore(i);
      if (!std::isfinite(north) || !std::isfinite(east)) continue;
      minNorth = std::min(minNorth, north);
      maxNorth = std::max(maxNorth, north);
      minEast = std::min(minEast, east);
      maxEast = std::max(maxEast, east);
      const RecordOutcome outcome = records.Outcome(i);
      read[begin + kept++] = Read{north, east, i, outcome};
      ++counts[static_cast<int>(outcome)];
    }
  }
};

// Below this many records one thread reads them all.
constexpr std::size_t kRecordsAShare = 131072;

}  // namespace

// Each record's X and Y are read once, a share of the records on each core
// for a large run (reading a million numbers from their texts is most of
// the plot's cost): the plotted ones kept as doubles while the extent is
// found, then placed by their drawing order (counted first) relative to its
// lower left corner. Minimum, maximum and counts do not depend on how the
// records are shared out, so the plot is the same on any number of cores.
void PointPlot::SetPoints(const RunRecords* records, const std::vector<std::uint32_t>& indexes) {
  points_.clear();
  std::fill(std::begin(counts_), std::end(counts_), 0);
  if (records) {
    const std::size_t n = indexes.size();
    const std::size_t shares =
        std::clamp<std::size_t>(n / kRecordsAShare, 1, static_cast<std::size_t>(std::max(1, UsableCores())));
    // Not cleared first: each share writes what it keeps before it is read.
    const std::unique_ptr<ReadShare::Read[]> buffer = std::make_unique_for_overwrite<ReadShare::Read[]>(n);
    ReadShare::Read* const read = buffer.get();
    std::vector<ReadShare> share(shares);
    for (std::size_t s = 0; s < shares; ++s) {
      share[s].begin = n * s / shares;
      share[s].end = n * (s + 1) / shares;
    }
    {
      std::vector<std::jthread> threads;
      std::size_t s = 1;
      try {
        for (; s < shares; ++s) {
          threads.emplace_back([&, s] { share[s].ReadFrom(*records, indexes, read); });
        }
      } catch (const std::system_error&) {
        // No thread to be had: the shares not started are read here.
      }
      share[0].ReadFrom(*records, indexes, read);
      for (std::size_t rest = s; rest < shares; ++rest) share[rest].ReadFrom(*records, indexes, read);
    }  // the threads joined
    double minNorth = std::numeric_limits<double>::infinity(), minEast = minNorth;
    double maxNorth = -minNorth, maxEast = -minNorth;
    std::size_t plotted = 0;
    for (const ReadShare& r : share) {
      minNorth = std::min(minNorth, r.minNorth);
      maxNorth = std::max(maxNorth, r.maxNorth);
      minEast = std::min(minEast, r.minEast);
      maxEast = std::max(maxEast, r.maxEast);
      for (int k = 0; k < kRecordOutcomes; ++k) counts_[k] += r.counts[k];
      plotted += r.kept;
    }
    originNorth_ = std::isfinite(minNorth) ? minNorth : 0;
    originEast_ = std::isfinite(minEast) ? minEast : 0;
    extentNorth_ = std::isfinite(minNorth) ? maxNorth - minNorth : 0;
    extentEast_ = std::isfinite(minEast) ? maxEast - minEast : 0;
    // Where each outcome's points begin, in the drawing order; within an
    // outcome the points keep the order of indexes.
    std::size_t next[kRecordOutcomes] = {};
    std::size_t start = 0;
    for (RecordOutcome outcome : kDrawOrder) {
      next[static_cast<int>(outcome)] = start;
      start += static_cast<std::size_t>(counts_[static_cast<int>(outcome)]);
    }
    points_.resize(plotted);
    for (const ReadShare& r : share) {
      for (std::size_t k = r.begin; k < r.begin + r.kept; ++k) {
        const ReadShare::Read& p = read[k];
        points_[next[static_cast<int>(p.outcome)]++] = Point{static_cast<float>(p.north - originNorth_),
                                                             static_cast<float>(p.east - originEast_), p.record,
                                                             p.outcome};
      }
    }
  }
  points_.shrink_to_fit();
  stale_ = true;
  update();
}

void PointPlot::SetSelected(std::optional<std::size_t> record) {
  selected_ = record;
  update();
}

// The points' area: under the legend's line, over the scale strip.
QRect PointPlot::Area() const {
  const int top = kMargin + fontMetrics().height();
  return QRect(kMargin, top, std::max(1, width() - 2 * kMargin), std::max(1, height() - top - kScaleStrip));
}

PointPlot::Frame PointPlot::Layout() const {
  Frame frame;
  const QRect area = Area();
  const double width = area.width();
  const double height = area.height();
  const double east = std::max(extentEast_, kLeastExtent);
  const double north = std::max(extentNorth_, kLeastExtent);
  frame.scale = std::min(width / east, height / north);
  // Centred both ways.
  frame.left = area.left() + (width - extentEast_ * frame.scale) / 2;
  frame.bottom = area.top() + height - (height - extentNorth_ * frame.scale) / 2;
  return frame;
}

QPointF PointPlot::Pixel(const Point& point, const Frame& frame) const {
  return {frame.left + point.east * frame.scale, frame.bottom - point.north * frame.scale};
}

std::optional<QPointF> PointPlot::PixelOf(std::size_t record) const {
  const Frame frame = Layout();
  for (const Point& point : points_) {
    if (point.record == record) return Pixel(point, frame);
  }
  return std::nullopt;
}

double PointPlot::ScaleMetres() const {
  return NiceLength(kScaleFraction * Area().width() / Layout().scale);
}

void PointPlot::Render() {
  image_ = QImage(size(), QImage::Format_RGB32);
  image_.fill(Qt::white);
  const Frame frame = Layout();
  const int w = image_.width();
  const int h = image_.height();
  QRgb colours[kRecordOutcomes];
  for (int k = 0; k < kRecordOutcomes; ++k) colours[k] = MethodColour(static_cast<RecordOutcome>(k)).rgb();
  // The lines fetched once (scanLine checks that the image is not shared
  // on every call).
  uchar* const bits = image_.bits();
  const qsizetype stride = image_.bytesPerLine();
  for (const Point& point : points_) {
    const QPointF p = Pixel(point, frame);
    const int x0 = static_cast<int>(std::lround(p.x())) - kDot / 2;
    const int y0 = static_cast<int>(std::lround(p.y())) - kDot / 2;
    const QRgb colour = colours[static_cast<int>(point.outcome)];
    for (int y = std::max(0, y0); y < std::min(h, y0 + kDot); ++y) {
      auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
      for (int x = std::max(0, x0); x < std::min(w, x0 + kDot); ++x) line[x] = colour;
    }
  }
  stale_ = false;
}

void PointPlot::paintEvent(QPaintEvent*) {
  if (stale_ || image_.size() != size()) Render();
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  if (points_.empty()) {
    painter.setPen(Qt::black);
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("表示できる点がありません"));
    return;
  }
  const Frame frame = Layout();
  if (selected_) {
    if (const std::optional<QPointF> p = PixelOf(*selected_)) {
      painter.setPen(QPen(Qt::black, 2));
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(*p, 7, 7);
    }
  }
  DrawScale(painter, frame);
  DrawLegend(painter);
}

// Under the points: the axes' directions at the left (X up, Y to the
// right), the scale bar beside them.
void PointPlot::DrawScale(QPainter& painter, const Frame& frame) const {
  const int base = height() - kScaleStrip / 3;
  painter.setPen(QPen(Qt::black, 1));
  const QPointF corner(kMargin, base);
  painter.drawLine(corner, corner + QPointF(0, -18));
  painter.drawLine(corner, corner + QPointF(18, 0));
  painter.drawText(corner + QPointF(4, -10), QStringLiteral("X"));
  painter.drawText(corner + QPointF(22, 4), QStringLiteral("Y"));

  const double metres = ScaleMetres();
  const double pixels = metres * frame.scale;
  const double x = kMargin + 48;
  painter.setPen(QPen(Qt::black, 2));
  painter.drawLine(QPointF(x, base), QPointF(x + pixels, base));
  painter.drawLine(QPointF(x, base - 5), QPointF(x, base));
  painter.drawLine(QPointF(x + pixels, base - 5), QPointF(x + pixels, base));
  painter.setPen(Qt::black);
  painter.drawText(QPointF(x + pixels + 6, base + 4), MetresText(metres));
}

// The methods with their colours and counts, in one line over the points.
void PointPlot::DrawLegend(QPainter& painter) const {
  int x = kMargin;
  const int top = kMargin / 2;
  const int line = fontMetrics().height();
  for (RecordOutcome outcome : {RecordOutcome::Grid, RecordOutcome::Converted, RecordOutcome::Fallback,
                                RecordOutcome::Failed, RecordOutcome::Unchanged}) {
    const std::int64_t count = counts_[static_cast<int>(outcome)];
    if (count == 0) continue;
    painter.fillRect(QRect(x, top + line / 2 - 4, 8, 8), MethodColour(outcome));
    const QString text = MethodCaption(outcome) + QStringLiteral(" ") + QString::number(count);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(x + 12, top + line - fontMetrics().descent()), text);
    x += 12 + fontMetrics().horizontalAdvance(text) + 16;
  }
}

void PointPlot::resizeEvent(QResizeEvent*) { stale_ = true; }

void PointPlot::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || points_.empty()) return;
  const Frame frame = Layout();
  const QPointF at = event->position();
  double best = kClickPixels * kClickPixels;
  std::optional<std::size_t> found;
  // The last drawn point wins a tie: it is the one on top.
  for (const Point& point : points_) {
    const QPointF d = Pixel(point, frame) - at;
    const double distance = d.x() * d.x() + d.y() * d.y();
    if (distance <= best) {
      best = distance;
      found = point.record;
    }
  }
  if (!found) return;
  SetSelected(found);
  emit PointClicked(*found);
}

}  // namespace tenkova
