#include "window/qt/qt_shaped_text.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QTextLine>
#include <QTextOption>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace cz {

ShapedText::ShapedText(const QFont& font, const QString& text) : layout_(text, font) {
  const QFontMetrics m(font);
  width_ = m.horizontalAdvance(text);
  height_ = m.height();
  ascent_ = m.ascent();
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTextDirection(QGuiApplication::layoutDirection());
  layout_.setTextOption(option);
  layout_.setCacheEnabled(true);
  layout_.beginLayout();
  QTextLine line = layout_.createLine();
  if (line.isValid()) {
    line.setLineWidth(1e6);  // one line, however long
    line.setPosition(QPointF(0, 0));
    lineAscent_ = line.ascent();
  }
  layout_.endLayout();
}

void ShapedText::Draw(QPainter& painter, int32_t x, int32_t y) const {
  layout_.draw(&painter, QPointF(x, y - lineAscent_));
}

namespace {

// QFont::key() spells out every attribute, which costs more than the look-up it serves; a paint
// uses a handful of fonts, compared far more cheaply.
const QString& KeyOf(const QFont& font) {
  constexpr size_t kMaxFonts = 16;
  thread_local std::vector<std::pair<QFont, QString>> keys;
  for (const auto& [f, key] : keys)
    if (f == font) return key;
  if (keys.size() >= kMaxFonts) keys.clear();
  return keys.emplace_back(font, font.key()).second;
}

}  // namespace

const ShapedText& Shaped(const QFont& font, const QString& text) {
  // Enough for the lines a display shows and those around them; a fuller cache starts again.
  constexpr size_t kMaxTexts = 1024;
  thread_local std::unordered_map<QString, std::unique_ptr<ShapedText>> cache;
  QString key = KeyOf(font);
  key += QChar(0x1F);
  key += text;
  auto it = cache.find(key);
  if (it != cache.end()) return *it->second;
  if (cache.size() >= kMaxTexts) cache.clear();
  return *cache.emplace(std::move(key), std::make_unique<ShapedText>(font, text)).first->second;
}

}  // namespace cz
