#include "engines/chromium/Chromium.h"

namespace pelmora::chromium {

namespace {
constexpr auto kStartTimeout = std::chrono::seconds(30);
constexpr auto kCloseGrace = std::chrono::milliseconds(3000);
}  // namespace

std::shared_ptr<TChromium> TChromium::Launch(const TLaunchOptions& options) {
  std::shared_ptr<TChromium> chromium(new TChromium());
  chromium->process_ = std::make_unique<TChromiumProcess>(options);
  chromium->connection_ = ConnectOverPipe(chromium->process_->ReadDescriptor(),
                                                        chromium->process_->WriteDescriptor());
  try {
    auto version =
        chromium->connection_->Call("Browser.getVersion", Json::object(), {}, kStartTimeout);
    chromium->product_ = version.value("product", std::string());
  } catch (const std::exception& error) {
    throw std::runtime_error(std::string("Chromium did not start: ") + error.what());
  }
  return chromium;
}

TChromium::~TChromium() {
  bool asked = false;
  // A temporary profile keeps nothing that a clean close would save, so the
  // browser is ended at once.
  if (process_ && process_->TemporaryProfile()) {
    process_->Kill();
  } else if (connection_ && !connection_->Closed()) {
    try {
      connection_->Call("Browser.close", Json::object(), {}, std::chrono::seconds(2));
      asked = true;
    } catch (const TConnectionClosed&) {
      asked = true;  // it closed the pipe on its way out
    } catch (const std::exception&) {
      // Already going, or not answering: the process is ended below.
    }
  }
  if (process_) process_->Stop(asked ? kCloseGrace : std::chrono::milliseconds(0));
  connection_.reset();
  process_.reset();
}

}  // namespace pelmora::chromium
