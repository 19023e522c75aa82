/*
 * Builds a new pixmap from the embedded XPM text; needs the QApplication.
 */
#include "app/TenkovaIcon.h"

#include "app/TenkovaIcon.xpm.h"

namespace tenkova {

QPixmap TenkovaIcon() { return QPixmap(kTenkovaIconXpm); }

}  // namespace tenkova
