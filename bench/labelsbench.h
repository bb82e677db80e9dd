#pragma once

namespace vorpex {

// The "labels" scenario: 500 labels of layout "2x3" with photos and brand logos, from the
// photo files to the written PDF. Prints "labels: render_s=… pdf_mb=… …".
int scenarioLabels(int labels);

} // namespace vorpex
