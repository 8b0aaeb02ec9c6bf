#pragma once

// How a logon form is used: alone as a settings page, as a single logon dialog,
// embedded beside another logon, or as a page that only switches logons.
enum class TFormUseMode { fumConfig, fumSingleLogon, fumMultiLogon, fumSwitchLogon };
