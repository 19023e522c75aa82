#include "app/DigitsField.h"

#include <algorithm>

#include <QComboBox>
#include <QLabel>

namespace tenkova {

namespace {
const QString kPrefix = QStringLiteral("小数点以下：");
const QString kGap = QStringLiteral("　　　　　　　　");
const QString kSuffix = QStringLiteral("桁");
const QStringList kDigitEntries = {QStringLiteral(" 2"), QStringLiteral(" 3"), QStringLiteral(" 4"),
                                   QStringLiteral(" 5"), QStringLiteral(" 6")};
constexpr int kGapPadding = 4;  // pixels between the combo box and the texts beside it
}  // namespace

DigitsField::DigitsField(QWidget* parent)
    : QWidget(parent), label_(new QLabel(kPrefix + kGap + kSuffix, this)), combo_(new QComboBox(this)) {
  label_->setObjectName(QStringLiteral("Label2_2"));
  combo_->setObjectName(QStringLiteral("cmbKeta"));
  combo_->setEditable(true);
  combo_->setInsertPolicy(QComboBox::NoInsert);
  combo_->addItems(kDigitEntries);
  combo_->setCurrentIndex(2);  // " 4"
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

int DigitsField::GapStart() const { return label_->fontMetrics().horizontalAdvance(kPrefix); }
int DigitsField::GapWidth() const { return label_->fontMetrics().horizontalAdvance(kGap); }

QSize DigitsField::sizeHint() const {
  const QSize text = label_->sizeHint();
  const int comboWidth = std::max(combo_->minimumSizeHint().width(), GapWidth() - 2 * kGapPadding);
  const int width = std::max(text.width(), GapStart() + comboWidth + 2 * kGapPadding +
                                               label_->fontMetrics().horizontalAdvance(kSuffix));
  return {width, std::max(text.height(), combo_->sizeHint().height())};
}

void DigitsField::resizeEvent(QResizeEvent*) {
  const int comboHeight = combo_->sizeHint().height();
  const int comboWidth = std::max(combo_->minimumSizeHint().width(), GapWidth() - 2 * kGapPadding);
  const int labelHeight = label_->sizeHint().height();
  // The suffix "桁" sits after the gap; when the combo box needs more room
  // than the gap holds, the label keeps its text and the box grows over the
  // gap only (sizeHint makes room for that).
  label_->setGeometry(0, (height() - labelHeight) / 2, width(), labelHeight);
  combo_->setGeometry(GapStart() + kGapPadding, (height() - comboHeight) / 2, comboWidth, comboHeight);
  combo_->raise();
}

}  // namespace tenkova
