#pragma once

class QKeyEvent;
class QLineEdit;

namespace vorpex {

// What a number edit of the quotation windows lets through: digits, Backspace and the
// editing keys always; a comma or a period (typed as the decimal comma) when decimals are
// allowed; a minus when signs are. True when the key is taken here (kept out of the edit).
bool filterNumberKey(QLineEdit *edit, QKeyEvent *event, bool decimals, bool sign);

} // namespace vorpex
