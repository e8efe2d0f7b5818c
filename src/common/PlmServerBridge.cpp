/*
 * Converts manager calls between their typed IPlmServer form and a late-bound form: a slot number
 * plus one list holding every parameter in call order. On the receiving side, InvokeSlot looks up
 * the slot and has SentValues and ExpandSent build the parameter-typed list. InvokeTyped then
 * calls the typed method and writes its out values back into their positions, which are copied
 * into the caller's arguments. On the sending side, each TPlmServerLateBound method packs its
 * inputs into such a list, with empty entries for outs, calls CallSlot and reads the outs from the
 * positions InvokeTyped fills. Both sides must agree on every slot's positions.
 */
#include "common/PlmServerBridge.h"

#include <string>

#include "common/PlmServerSlots.h"
#include "platform/com/Exception.h"
#include "platform/com/WideText.h"

namespace pelmora {

namespace {

// Indexing with at() makes a list shorter than the slot expects raise std::out_of_range instead of
// reading past the end; under InvokeSlot that becomes DISP_E_EXCEPTION.
const WideString& Text(const std::vector<Variant>& p, std::size_t i) { return p.at(i).asString(); }
std::int32_t Int(const std::vector<Variant>& p, std::size_t i) { return p.at(i).asInt32(); }
WordBool Bool(const std::vector<Variant>& p, std::size_t i) { return WordBool::from(p.at(i).asBool()); }

// Out parameters of the typed calls, written back into the late-bound list.
struct Outs {
  // Scratch out values sized to the most any single operation returns of each kind: GetCardInfo,
  // GetPageInfo and MatchPage need two strings, and LookupProfileValue, SaveFormCard and
  // SaveRecord need two flags.
  WideString text[2];
  std::int32_t integer = 0;
  WordBool flag[2];
  Variant any;
};

}  // namespace

// Each case reads its inputs from their call-order positions and stores outs back at theirs,
// leaving input positions as sent. An unknown slot falls through to the throw.
void InvokeTyped(IPlmServer& s, std::int32_t slot, std::vector<Variant>& p) {
  Outs o;
  switch (slot) {
    case 7: {
      // Field, kind and value are in-out, so they start from the sent entries at 6, 7 and 8 rather
      // than from empty scratch values, and return to the same positions.
      WideString field = Text(p, 6), value = Text(p, 8);
      std::int32_t kind = Int(p, 7);
      s.LookupProfileValue(Text(p, 0), Text(p, 1), Text(p, 2), Text(p, 3), Text(p, 4), Text(p, 5), field, kind,
                           value, o.text[0], o.flag[0], o.flag[1]);
      // Writes through operator[] assume the list holds every parameter position of the slot,
      // twelve here.
      p[6] = field, p[7] = kind, p[8] = value, p[9] = o.text[0], p[10] = o.flag[0], p[11] = o.flag[1];
      return;
    }
    // Operations that have only outs write them from position 0 in call order: here the names,
    // then the active profile.
    case 8: s.GetProfiles(o.any, o.text[0]); p[0] = o.any, p[1] = o.text[0]; return;
    case 9: s.GetProfileFields(o.any, o.flag[0]); p[0] = o.any, p[1] = o.flag[0]; return;
    case 10: s.SelectProfile(Text(p, 0)); return;
    case 11: s.OpenManager(Text(p, 0), Text(p, 1), Text(p, 2)); return;
    case 12: s.ListRecords(Text(p, 0), o.any, o.text[0]); p[1] = o.any, p[2] = o.text[0]; return;
    case 13: s.RemoveRecord(Text(p, 0), Text(p, 1), o.flag[0]); p[2] = o.flag[0]; return;
    case 14: s.Login(Text(p, 0)); return;
    case 15: s.Logout(); return;
    case 16: s.IsLoggedIn(o.flag[0]); p[0] = o.flag[0]; return;
    case 17: s.MakeDefault(Text(p, 0), Text(p, 1), Text(p, 2), Bool(p, 3)); return;
    case 18: s.PutSynonym(Text(p, 0), Text(p, 1), Int(p, 2)); return;
    case 19: s.GetCardInfo(Int(p, 0), o.text[0], o.text[1]); p[1] = o.text[0], p[2] = o.text[1]; return;
    case 20: s.GetPageInfo(Text(p, 0), o.text[0], o.text[1]); p[1] = o.text[0], p[2] = o.text[1]; return;
    case 21:
      // Variant inputs such as the form set are passed on as stored, without conversion.
      s.MatchPage(Text(p, 0), p[1], o.any, o.text[0], o.text[1], o.flag[0]);
      p[2] = o.any, p[3] = o.text[0], p[4] = o.text[1], p[5] = o.flag[0];
      return;
    case 22: s.PutFieldValue(Int(p, 0), Text(p, 1), Text(p, 2), o.flag[0]); p[3] = o.flag[0]; return;
    case 23: s.NotifyPageChange(); return;
    case 24: s.GetViewMode(o.integer); p[0] = o.integer; return;
    case 25: s.GetAdvertising(p[0], o.any); p[1] = o.any; return;
    case 26:
      s.FetchFormSet(Text(p, 0), Text(p, 1), Text(p, 2), o.any, o.flag[0]);
      p[3] = o.any, p[4] = o.flag[0];
      return;
    case 27:
      s.SaveFormCard(Text(p, 0), Text(p, 1), Text(p, 2), p[3], o.flag[0], o.flag[1]);
      p[4] = o.flag[0], p[5] = o.flag[1];
      return;
    case 28: s.FindFormCard(Text(p, 0), p[1], o.text[0]); p[2] = o.text[0]; return;
    case 29: s.FindRecord(Int(p, 0), Text(p, 1), p[2], o.text[0]); p[3] = o.text[0]; return;
    case 30:
      s.SaveRecord(Int(p, 0), Text(p, 1), Text(p, 2), Text(p, 3), p[4], o.flag[0], o.flag[1]);
      p[5] = o.flag[0], p[6] = o.flag[1];
      return;
    case 31: s.GetPageRecords(Int(p, 0), Text(p, 1), o.any, o.text[0]); p[2] = o.any, p[3] = o.text[0]; return;
    case 32:
      s.FetchRecord(Int(p, 0), Text(p, 1), Text(p, 2), Text(p, 3), o.any, o.flag[0]);
      p[4] = o.any, p[5] = o.flag[0];
      return;
    case 33: s.GetLexicon(o.any); p[0] = o.any; return;
    case 34: s.TranslateCaptions(p[0], o.any); p[1] = o.any; return;
    case 35: s.GetSettings(o.integer); p[0] = o.integer; return;
    case 36: s.SetDefaultSettings(Int(p, 0)); return;
    case 37: s.PutFieldValues(Text(p, 0)); return;
    default: break;
  }
  // The result code travels inside the exception, so InvokeSlot answers DISP_E_MEMBERNOTFOUND for
  // an unknown slot rather than DISP_E_EXCEPTION.
  throw com::OleException("no operation has slot " + std::to_string(slot), com::DISP_E_MEMBERNOTFOUND);
}

// Converts the UTF-16 name to UTF-8 and looks it up in the slot table; an unknown name answers
// DISP_E_UNKNOWNNAME and leaves *id unchanged.
com::HRESULT SlotOfName(const std::u16string& name, com::DISPID* id) {
  const SlotInfo* info = FindSlot(com::ToUtf8(name));
  if (!info) return com::DISP_E_UNKNOWNNAME;
  *id = info->slot;
  return com::S_OK;
}

com::HRESULT InvokeSlot(IPlmServer& server, com::DISPID id, std::span<Variant> args) {
  // The slot must be in the table and the argument count must equal its parameter count. A call
  // that omits an out parameter is therefore refused with DISP_E_BADPARAMCOUNT before any work is
  // done.
  const SlotInfo* info = FindSlot(id);
  if (!info) return com::DISP_E_MEMBERNOTFOUND;
  if (args.size() != info->params.size()) return com::DISP_E_BADPARAMCOUNT;
  try {
    // SentValues and ExpandSent, driven by the slot's table entry, turn the caller's arguments
    // into the parameter-typed list that InvokeTyped reads.
    std::vector<Variant> params = ExpandSent(*info, SentValues(*info, {args.begin(), args.end()}));
    InvokeTyped(server, id, params);
    // Copies every position back, inputs included; the caller's span is written only after the
    // typed call has returned.
    std::copy(params.begin(), params.end(), args.begin());
    return com::S_OK;
  } catch (const com::OleException& e) {
    return e.errorCode();
  } catch (const std::exception&) {
    return com::DISP_E_EXCEPTION;
  }
}

void TPlmServerLateBound::LookupProfileValue(const WideString& profile, const WideString& tag,
                                             const WideString& type, const WideString& name, const WideString& url,
                                             const WideString& suggestedField, WideString& profileField,
                                             std::int32_t& valueKind, WideString& value, WideString& alternatives,
                                             WordBool& found, WordBool& needLogin) {
  // The in-out entries (profile field, kind, value) are sent with their current values. The three
  // pure outs go as empty variants, so the list has all twelve positions case 7 of InvokeTyped
  // expects.
  std::vector<Variant> p{profile, tag, type, name, url, suggestedField, profileField, valueKind, value, {}, {}, {}};
  CallSlot(7, p);
  // Reads the answer from the positions InvokeTyped writes; Text, Int and Bool raise
  // std::out_of_range if the list that comes back is shorter.
  profileField = Text(p, 6), valueKind = Int(p, 7), value = Text(p, 8), alternatives = Text(p, 9);
  found = Bool(p, 10), needLogin = Bool(p, 11);
}

void TPlmServerLateBound::GetProfiles(Variant& names, WideString& active) {
  // Two empty variants, because both parameters of GetProfiles are outs.
  std::vector<Variant> p(2);
  CallSlot(8, p);
  names = p[0], active = Text(p, 1);
}

void TPlmServerLateBound::GetProfileFields(Variant& fields, WordBool& needLogin) {
  std::vector<Variant> p(2);
  CallSlot(9, p);
  fields = p[0], needLogin = Bool(p, 1);
}

void TPlmServerLateBound::SelectProfile(const WideString& name) {
  std::vector<Variant> p{name};
  CallSlot(10, p);
}

void TPlmServerLateBound::OpenManager(const WideString& text, const WideString& key, const WideString& name) {
  std::vector<Variant> p{text, key, name};
  CallSlot(11, p);
}

void TPlmServerLateBound::ListRecords(const WideString& key, Variant& lines, WideString& suggestedName) {
  // The input goes first; the outs follow as empty entries at 1 and 2, matching case 12 of
  // InvokeTyped.
  std::vector<Variant> p{key, {}, {}};
  CallSlot(12, p);
  lines = p[1], suggestedName = Text(p, 2);
}

void TPlmServerLateBound::RemoveRecord(const WideString& key, const WideString& name, WordBool& needLogin) {
  std::vector<Variant> p{key, name, {}};
  CallSlot(13, p);
  needLogin = Bool(p, 2);
}

void TPlmServerLateBound::Login(const WideString& password) {
  std::vector<Variant> p{password};
  CallSlot(14, p);
}

void TPlmServerLateBound::Logout() {
  // An empty list, since Logout takes no parameters; the slot number alone selects the call.
  std::vector<Variant> p;
  CallSlot(15, p);
}

void TPlmServerLateBound::IsLoggedIn(WordBool& loggedIn) {
  std::vector<Variant> p(1);
  CallSlot(16, p);
  loggedIn = Bool(p, 0);
}

void TPlmServerLateBound::MakeDefault(const WideString& key, const WideString& name, const WideString& profile,
                                      WordBool allProfiles) {
  std::vector<Variant> p{key, name, profile, allProfiles};
  CallSlot(17, p);
}

void TPlmServerLateBound::PutSynonym(const WideString& profileField, const WideString& synonym, std::int32_t kind) {
  std::vector<Variant> p{profileField, synonym, kind};
  CallSlot(18, p);
}

void TPlmServerLateBound::GetCardInfo(std::int32_t cardNumber, WideString& caption, WideString& text) {
  std::vector<Variant> p{cardNumber, {}, {}};
  CallSlot(19, p);
  caption = Text(p, 1), text = Text(p, 2);
}

void TPlmServerLateBound::GetPageInfo(const WideString& key, WideString& caption, WideString& text) {
  std::vector<Variant> p{key, {}, {}};
  CallSlot(20, p);
  caption = Text(p, 1), text = Text(p, 2);
}

void TPlmServerLateBound::MatchPage(const WideString& key, const Variant& formSet, Variant& matches,
                                    WideString& defaultSet, WideString& defaultCard, WordBool& found) {
  // The form set goes as a variant input at position 1. Positions 2 to 5 come back holding the
  // matches, the default set, the default card and the found flag.
  std::vector<Variant> p{key, formSet, {}, {}, {}, {}};
  CallSlot(21, p);
  matches = p[2], defaultSet = Text(p, 3), defaultCard = Text(p, 4), found = Bool(p, 5);
}

void TPlmServerLateBound::PutFieldValue(std::int32_t reserved, const WideString& profileField,
                                        const WideString& value, WordBool& needLogin) {
  // reserved is forwarded at position 0 like any other input.
  std::vector<Variant> p{reserved, profileField, value, {}};
  CallSlot(22, p);
  needLogin = Bool(p, 3);
}

void TPlmServerLateBound::NotifyPageChange() {
  std::vector<Variant> p;
  CallSlot(23, p);
}

void TPlmServerLateBound::GetViewMode(std::int32_t& viewMode) {
  std::vector<Variant> p(1);
  CallSlot(24, p);
  viewMode = Int(p, 0);
}

void TPlmServerLateBound::GetAdvertising(const Variant& request, Variant& reply) {
  std::vector<Variant> p{request, {}};
  CallSlot(25, p);
  reply = p[1];
}

void TPlmServerLateBound::FetchFormSet(const WideString& key, const WideString& name, const WideString& url,
                                       Variant& formSet, WordBool& needLogin) {
  std::vector<Variant> p{key, name, url, {}, {}};
  CallSlot(26, p);
  formSet = p[3], needLogin = Bool(p, 4);
}

void TPlmServerLateBound::SaveFormCard(const WideString& key, const WideString& name, const WideString& url,
                                       const Variant& formSet, WordBool& saved, WordBool& needLogin) {
  std::vector<Variant> p{key, name, url, formSet, {}, {}};
  CallSlot(27, p);
  saved = Bool(p, 4), needLogin = Bool(p, 5);
}

void TPlmServerLateBound::FindFormCard(const WideString& key, const Variant& formSet, WideString& name) {
  std::vector<Variant> p{key, formSet, {}};
  CallSlot(28, p);
  name = Text(p, 2);
}

void TPlmServerLateBound::FindRecord(std::int32_t kind, const WideString& key, const Variant& data,
                                     WideString& name) {
  std::vector<Variant> p{kind, key, data, {}};
  CallSlot(29, p);
  name = Text(p, 3);
}

void TPlmServerLateBound::SaveRecord(std::int32_t kind, const WideString& key, const WideString& name,
                                     const WideString& url, const Variant& data, WordBool& saved,
                                     WordBool& needLogin) {
  std::vector<Variant> p{kind, key, name, url, data, {}, {}};
  CallSlot(30, p);
  saved = Bool(p, 5), needLogin = Bool(p, 6);
}

void TPlmServerLateBound::GetPageRecords(std::int32_t kind, const WideString& key, Variant& names,
                                         WideString& defaultName) {
  // Kind and key go first; the names variant and the default name come back at 2 and 3, the names
  // passed through without decoding.
  std::vector<Variant> p{kind, key, {}, {}};
  CallSlot(31, p);
  names = p[2], defaultName = Text(p, 3);
}

void TPlmServerLateBound::FetchRecord(std::int32_t kind, const WideString& key, const WideString& name,
                                      const WideString& url, Variant& data, WordBool& needLogin) {
  std::vector<Variant> p{kind, key, name, url, {}, {}};
  CallSlot(32, p);
  data = p[4], needLogin = Bool(p, 5);
}

void TPlmServerLateBound::GetLexicon(Variant& lexicon) {
  std::vector<Variant> p(1);
  CallSlot(33, p);
  lexicon = p[0];
}

void TPlmServerLateBound::TranslateCaptions(const Variant& captions, Variant& translated) {
  std::vector<Variant> p{captions, {}};
  CallSlot(34, p);
  translated = p[1];
}

void TPlmServerLateBound::GetSettings(std::int32_t& packed) {
  std::vector<Variant> p(1);
  CallSlot(35, p);
  packed = Int(p, 0);
}

void TPlmServerLateBound::SetDefaultSettings(std::int32_t packed) {
  std::vector<Variant> p{packed};
  CallSlot(36, p);
}

void TPlmServerLateBound::PutFieldValues(const WideString& values) {
  std::vector<Variant> p{values};
  CallSlot(37, p);
}

}  // namespace pelmora
