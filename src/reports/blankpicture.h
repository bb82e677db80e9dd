#pragma once

#include <QImage>

namespace vorpex {

// A neutral picture for a part without photo: printouts show it where the photo would be,
// so a missing photo never reads as a printing fault.
QImage blankPartPicture();

} // namespace vorpex
