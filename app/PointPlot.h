#pragma once
// The results view's plot: the points of a run in plane rectangular
// coordinates as read, X (north) up and Y (east) to the right, one metre the
// same length both ways, with a scale bar; each point coloured by how it
// was converted, so that a fallback island or a stray point in the wrong
// zone stands out. Grid points are drawn first, the others over them.
// Clicking a point reports its record; the selected one is ringed.
//
// The points are drawn once into an image (again only when the size or the
// points change), so a million of them cost one pass, not one per repaint.

#include <cstdint>
#include <optional>
#include <vector>

#include <QColor>
#include <QImage>
#include <QWidget>

#include "app/RecordTableModel.h"
#include "batch/RunRecords.h"

namespace tenkova {

class PointPlot final : public QWidget {
  Q_OBJECT
 public:
  explicit PointPlot(QWidget* parent = nullptr);

  // The records whose indexes are given (those without numbers are left
  // out); records must outlive the plot or be replaced first.
  void SetPoints(const RunRecords* records, const std::vector<std::uint32_t>& indexes);
  // The record ringed; nullopt for none.
  void SetSelected(std::optional<std::size_t> record);
  std::optional<std::size_t> Selected() const { return selected_; }

  // Where a record's point is drawn, in widget pixels; nullopt when it is
  // not plotted. For tests and for the click.
  std::optional<QPointF> PixelOf(std::size_t record) const;
  std::size_t PlottedCount() const { return points_.size(); }
  // The scale bar's length in metres.
  double ScaleMetres() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void PointClicked(std::size_t record);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // A point relative to the lower left corner of all points (metres);
  // float keeps a zone's extent to a few centimetres, enough to draw.
  struct Point {
    float north;
    float east;
    std::uint32_t record;
    RecordOutcome outcome;
  };
  struct Frame {
    double scale = 1;  // pixels per metre
    double left = 0;   // pixel of east 0
    double bottom = 0; // pixel of north 0
  };

  QRect Area() const;
  Frame Layout() const;
  QPointF Pixel(const Point& point, const Frame& frame) const;
  void Render();
  void DrawScale(QPainter& painter, const Frame& frame) const;
  void DrawLegend(QPainter& painter) const;

  std::vector<Point> points_;
  double originNorth_ = 0, originEast_ = 0;  // metres
  double extentNorth_ = 0, extentEast_ = 0;  // metres
  std::int64_t counts_[kRecordOutcomes] = {};  // by outcome
  std::optional<std::size_t> selected_;
  QImage image_;
  bool stale_ = true;
};

// The colour of a method in the plot and the table.
QColor MethodColour(RecordOutcome outcome);

// A scale bar length: 1, 2 or 5 times a power of ten metres, at most
// metres long.
double NiceLength(double metres);

}  // namespace tenkova
