#pragma once

#include <QString>

#include <vector>

#include <gtest/gtest.h>

namespace report {
class Pipeline;
}

namespace testing_support {

// Renders a shipped template (by model name, from the models folder) over the given pipelines at a fixed
// moment, 12/12/2026 10:30, to PDF, and reads the PDF back: one line per printed line, "page x y text", x and
// y in whole millimetres from the paper's corner. Empty when pdftotext is missing.
QString palavrasDoModelo(const QString& modelo, const std::vector<report::Pipeline*>& pipelines);

// Compares with the stored expectation tests/reports/golden/<nome>.txt. With CP_ATUALIZAR_GOLDEN=1 the
// expectation is written instead (only on purpose: look at the pages first).
::testing::AssertionResult igualAoGuardado(const QString& nome, const QString& obtido);

bool temPdfToText();

} // namespace testing_support
