#pragma once
// The program's 32 x 32 icon: the window's icon and the About box's picture.

#include <QPixmap>

namespace tenkova {

QPixmap TenkovaIcon();

}  // namespace tenkova
