// Mail cards: a clicked mailto link is stored as a card of the page, and a
// stored card is sent (from the fill chooser, or as the page's default when
// automatic submitting is on) by handing it to the user's mail client,
// which opens its compose window with it.
#include "bho/BHOUnit.h"
#include "bho/MailtoLinks.h"
#include "common/PlmServerProxy.h"
#include "common/StreamPrimitives.h"
#include "common/WideStringStreams.h"
#include "platform/win/MailHandoff.h"

namespace pelmora {

using com::ComPtr;

void TZrBrowserHelperObject::SaveMailCard(const std::u16string& href) {
  try {
    LoadProfiles();
    TMailCard card;
    card.Address = bho::ParseMailto(href);
    TMemoryStream stream;
    WriteMailCard(stream, card);
    com::Variant data;
    StreamToVariant(stream, data);
    const std::u16string key = FAgent->PageKey();
    WideString existing;
    if (!TryServer(
            [&](IPlmServer& server) { server.FindRecord(kRecordMail, key, data, existing); }))
      return;
    if (!existing.empty()) return;
    StoreRecord(kRecordMail, key, FAgent->PageUrl(), data, u"Save mail card", u"");
  } catch (const EBeforeNavigate&) {
    FNavigating = false;
  } catch (const std::exception&) {
    // a mail card that cannot be stored is simply not stored
  }
}

void TZrBrowserHelperObject::SendMailRecord(const std::u16string& key, const std::u16string& name) {
  if (!FAgent->Connected()) return;
  bool needLogin = false;
  do {
    SendMail(FBrowser, key, name, needLogin);
  } while (needLogin && FAgent->PromptLogin() && FHooked);
}

bool TZrBrowserHelperObject::AutoSendMail(const ComPtr<dom::IWebBrowser2>& browser) {
  std::u16string name = FAgent->DefaultMailName();
  if (name.empty()) return false;
  bool needLogin = false;
  return SendMail(browser, FAgent->PageKey(), name, needLogin);
}

bool TZrBrowserHelperObject::SendMail(const ComPtr<dom::IWebBrowser2>& browser,
                                      const std::u16string& key, const std::u16string& name,
                                      bool& needLogin) {
  com::Variant data = FetchRecordData(kRecordMail, key, name, needLogin);
  // Without the card there is nothing to send: an empty message would go to
  // the first mailto link of the page.
  if (needLogin || data.isEmptyOrNull()) return false;
  TMailCard card;
  TMemoryStream stream;
  VariantToStream(data, stream);
  stream.SetPosition(0);
  ReadMailCard(stream, card);
  if (!FTracer.AddAction(FAgent->PageKey(), card.Address, card.Subject + u"[" + card.Body + u"]",
                         bho::akMailLink)) {
    ShowNotice(nkConfirmMail, kLoopQuestion);
    return false;
  }
  if (!bho::FindMailtoLink(browser, card.Address)) return false;
  SendMapiMail(card.Address, card.Subject, card.Body);
  return true;
}

bool TZrBrowserHelperObject::SendMapiMail(const std::u16string& address,
                                          const std::u16string& subject,
                                          const std::u16string& body) {
  // No mail client, or an address the client would read as an option:
  // nothing is sent and nothing is shown, as when the client refuses.
  return win::MailHandoff().Hand({address, subject, body}) == win::TMailResult::Handed;
}

}  // namespace pelmora
