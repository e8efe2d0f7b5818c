#pragma once
// Everything a dialog needs from the forms layer.
#include "platform/forms/Buttons.h"
#include "platform/forms/Edits.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormsError.h"
#include "platform/forms/ItemLists.h"
#include "platform/forms/Menus.h"
#include "platform/forms/Panels.h"
#include "platform/forms/Pictures.h"
#include "platform/forms/Presenter.h"
#include "platform/forms/Timer.h"
#include "platform/forms/ToolBar.h"
