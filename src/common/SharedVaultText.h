#pragma once
// The errors of a shared vault that every manager call may answer; the
// agents recognise the first to tell the user once.
namespace pelmora {

inline constexpr char kSharedVaultUnreachable[] = "the shared vault cannot be reached";
// What a manager answers when the server holds what no manager wrote.
inline constexpr char kSharedVaultTampered[] = "the shared vault was changed outside Pelmora";

}  // namespace pelmora
