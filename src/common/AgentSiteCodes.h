#pragma once
// Site codes of the window's agent (each used once).
namespace pelmora::site {

inline constexpr int kAgentActiveProfile = 1574;
inline constexpr int kAgentShowSettings = 1575;
inline constexpr int kAgentGetAutoFillExisting = 1576;
inline constexpr int kAgentGetAutoSubmitExisting = 1577;
inline constexpr int kAgentSetAutoFillExisting = 1578;
inline constexpr int kAgentSetAutoSubmitExisting = 1579;
inline constexpr int kAgentBannerRequest = 1580;
inline constexpr int kAgentBannerClick = 1581;

}  // namespace pelmora::site
