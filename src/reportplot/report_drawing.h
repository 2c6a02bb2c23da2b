// The report plot drawn through cairo from its one layout, so that the PNG, the SVG and the PDF
// agree: a light page, dark text in DejaVu Sans (found through fontconfig), the points as
// markers, the fitted curve as a line, dashed beyond the data, its confidence band shaded and
// its prediction band as dashed lines.
#pragma once

#include <string>

#include "numbers/refusal.h"
#include "reportplot/report_layout.h"

enum class PageFormat { kPng, kSvg, kPdf };

// The width of `text` at `size` points in the plot's font, as cairo measures it.
double MeasuredTextWidth(const std::string& text, double size);

// The bytes of the plot's file. PNG is drawn at `dpi` pixels per inch (the layout's points are
// 1/72 inch). Refused (what "the plot") when cairo cannot draw or write it.
Outcome<std::string> DrawReportPlot(const ReportLayout& layout, PageFormat format, double dpi);
