#pragma once
// The one error every manager call answers while its shared vault cannot be
// reached; the agents recognise it to tell the user once.
namespace pelmora {

inline constexpr char kSharedVaultUnreachable[] = "the shared vault cannot be reached";

}  // namespace pelmora
