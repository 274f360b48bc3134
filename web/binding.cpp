// The module's interface to the page's script (embind): the session's
// operations, with bytes and units handed over as typed arrays.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <new>
#include <string>

#include "base/parallel_pieces.h"
#include "encoding/encoded_text.h"
#include "engine/texts.h"
#include "web/web_session.h"

namespace grinmark {
namespace {

using emscripten::val;

// The bytes of a Uint8Array, copied into the module's memory in one call.
std::string BytesOf(const val& array) {
  std::string bytes(array["length"].as<std::size_t>(), '\0');
  val(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<std::uint8_t*>(bytes.data())))
      .call<void>("set", array);
  return bytes;
}

// A copy of count elements at data as a typed array of the script's own
// (Uint8Array, Uint16Array or Uint32Array, by the element type).
template <class Element>
val ArrayOf(const Element* data, std::size_t count) {
  return val(emscripten::typed_memory_view(count, data)).call<val>("slice");
}

val ArrayOf(const std::string& bytes) {
  return ArrayOf(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Hands the captions and positions of a long step to a script function
// report(caption, percent), each position only when it changes.
class CScriptProgress final : public CProgressSink {
 public:
  explicit CScriptProgress(val report) : m_report(std::move(report)) {}
  void SetCaption(const std::string& caption) override {
    m_strCaption = caption;
    m_nPos = -1;
    SetPos(0);
  }
  void SetPos(int percent) override {
    if (percent == m_nPos || m_report.isUndefined() || m_report.isNull()) return;
    m_nPos = percent;
    m_report(m_strCaption, percent);
  }

 private:
  val m_report;
  std::string m_strCaption;
  int m_nPos = -1;
};

// The session as the script sees it.
class CWebBinding {
 public:
  CWebBinding() { SetThreadLimit(1); }  // the module runs on the one thread it has

  std::string OpenFile(const val& bytes) { return m_session.OpenFile(BytesOf(bytes)); }
  std::string OpenTyped(const std::string& utf8) { return m_session.OpenTyped(utf8); }
  std::string LoadRules(const val& bytes) { return m_session.LoadRules(BytesOf(bytes)); }
  void UseBuiltInRules() { m_session.UseBuiltInRules(); }
  std::string ModeName() const { return m_session.ModeName(); }
  void SetFrequency(int percent) { m_session.SetFrequency(percent); }
  void SetFilters(bool htmlCut, bool cppCut, bool returnCode) {
    m_session.SetFilters(htmlCut, cppCut, returnCode);
  }
  bool SetMasks(const std::string& zenkaku, const std::string& hankaku) {
    return m_session.SetMasks(zenkaku, hankaku);
  }
  std::string Smile(std::uint32_t seed, val report) {
    CScriptProgress progress(std::move(report));
    return m_session.Smile(seed, progress);
  }
  std::string Effect(int effect, std::size_t from, std::size_t to, std::uint32_t seed) {
    return m_session.ApplyEffect(static_cast<ESelectionEffect>(effect), from, to, seed);
  }
  bool Undo() { return m_session.Undo(); }
  // A copy of the shown text's UTF-16 units.
  val ShownUnits() const {
    const auto& units = m_session.ShownUnits();
    return ArrayOf(reinterpret_cast<const std::uint16_t*>(units.data()), units.size());
  }
  val PlaceUnits() const {
    const std::vector<std::uint32_t> units = m_session.PlaceUnits();
    return ArrayOf(units.data(), units.size());
  }
  // [from, to] of the place found, or null (the message is kept).
  val FindPlace(std::size_t at, bool down) {
    std::size_t from = 0;
    std::size_t to = 0;
    if (!m_session.NextPlace(at, down, from, to)) return val::null();
    val range = val::array();
    range.call<void>("push", from, to);
    return range;
  }
  // The file's bytes, or the message as a string when the encoding cannot
  // hold the text or memory runs out.
  val FileBytes() const {
    return Written([this] { return m_session.FileBytes(); });
  }
  val HtmlBytes(val report) const {
    return Written([&] {
      CScriptProgress progress(std::move(report));
      return m_session.HtmlBytes(progress);
    });
  }
  std::string EncodingLabel() const { return m_session.EncodingLabel(); }
  bool LfLineEnds() const { return m_session.LfLineEnds(); }
  std::string TakeMessages() { return m_session.TakeMessages(); }

 private:
  template <typename Make>
  static val Written(const Make& make) {
    try {
      return ArrayOf(make());
    } catch (const CEncodingError& error) {
      return val(std::string(error.what()));
    } catch (const std::bad_alloc&) {
      return val(std::string(texts::kOutOfMemory));
    }
  }

  CWebSession m_session;
};

}  // namespace
}  // namespace grinmark

EMSCRIPTEN_BINDINGS(grinmark) {
  using grinmark::CWebBinding;
  emscripten::class_<CWebBinding>("Session")
      .constructor<>()
      .function("openFile", &CWebBinding::OpenFile)
      .function("openTyped", &CWebBinding::OpenTyped)
      .function("loadRules", &CWebBinding::LoadRules)
      .function("useBuiltInRules", &CWebBinding::UseBuiltInRules)
      .function("modeName", &CWebBinding::ModeName)
      .function("setFrequency", &CWebBinding::SetFrequency)
      .function("setFilters", &CWebBinding::SetFilters)
      .function("setMasks", &CWebBinding::SetMasks)
      .function("smile", &CWebBinding::Smile)
      .function("effect", &CWebBinding::Effect)
      .function("undo", &CWebBinding::Undo)
      .function("shownUnits", &CWebBinding::ShownUnits)
      .function("placeUnits", &CWebBinding::PlaceUnits)
      .function("findPlace", &CWebBinding::FindPlace)
      .function("fileBytes", &CWebBinding::FileBytes)
      .function("htmlBytes", &CWebBinding::HtmlBytes)
      .function("encodingLabel", &CWebBinding::EncodingLabel)
      .function("lfLineEnds", &CWebBinding::LfLineEnds)
      .function("takeMessages", &CWebBinding::TakeMessages);
}
