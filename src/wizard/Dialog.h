// One wizard page as a modal dialog: the behaviour every page shares when it
// opens (placed over its owner, the application icons, caption, banner
// heading, the script's wizard text, the button captions, decorated buttons,
// the side picture's frame and the pictures), the page's two results and its place as the
// owner of the engine's message boxes while it is open.
//
// Windows only.
#pragma once

#include <windows.h>

#include <string>

#include "engine/EngineState.h"
#include "lib/text/String.h"
#include "payload/LanguageTextNumbers.h"
#include "payload/Settings.h"
#include "wizard/PagePictures.h"
#include "wizard/PageRules.h"

namespace tv {

// Resumed when the page closes: 1001 (OK) or 1003 (Cancel). A page that
// cannot be created, Escape and the close box all count as Cancel.
inline constexpr int kPageOk = 1001;
inline constexpr int kPageCancel = 1003;

struct PageLook {
  PageKind kind = PageKind::kGreeting;
  int32_t layout = kLayoutPlain;
  int captionText = langtext::kPageCaption;
  int headingText = langtext::kPageCaption;
  int okText = langtext::kNext;  // 0: the template's own caption stays
  int cancelText = langtext::kCancel;
};

class PageDialog {
 public:
  virtual ~PageDialog() = default;

  // Opens the template modally, owned by the engine's background window
  // (none when there is none), and returns kPageOk or kPageCancel. While it is
  // open the page is the engine's wizard dialog (the owner of its message
  // boxes); the script's settings and the application icons give its look.
  int Run(EngineState& engine, const std::wstring& templateName, const PageLook& look);

 protected:
  // After the common texts are set.
  virtual void OnInit() {}
  // A command of the page's own controls; true when handled.
  virtual bool OnCommand(int id, int code) { return false; }
  // OK was pressed: false keeps the page open.
  virtual bool OnOk() { return true; }
  // Any other message; true when handled (result in `result`).
  virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) { return false; }

  HWND Window() const { return window_; }
  void SetItemText(int id, const std::wstring& text) const;
  void SetItemText(int id, const String& textW) const;
  std::wstring ItemText(int id) const;
  // Applies the page's look again (the language page after a new choice).
  void ApplyLook();
  // Gives a control the focus as the page opens; the dialog manager then
  // leaves it alone (it would select the whole text of an edit box).
  void FocusItem(int id);
  // Gives a text box the focus with the caret at its start, nothing
  // selected and its first line on top, where a reader starts.
  void FocusAtStart(int id);

 private:
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Close(int result);
  // Controls grow where their texts need more room than the template gave.
  void FitToTexts();

  EngineState* engine_ = nullptr;
  HWND window_ = nullptr;
  HWND previousWizardDialog_ = nullptr;
  bool focusChosen_ = false;
  PageLook look_;
  PagePictures pictures_;
};

// The module whose resources hold the page templates: the engine's own file.
// A program that shows the pages from another module's resources (a test
// beside the engine) names that module.
HINSTANCE PageTemplateModule();
void SetPageTemplateModule(HINSTANCE module);

// Centres a window over its owner (over the work area without one).
void CentreOverOwner(HWND window, HWND owner);

// The separator and banner lines span the page's client area exactly (the
// templates' dialog units round to a pixel more or less).
void FitLinesToPage(HWND dialog);

// Draws a decorated button (WM_DRAWITEM of an owner-drawn button).
void DrawDecoratedButton(const DRAWITEMSTRUCT& item);

// The decorated look when the product options ask for it.
bool DecoratedButtons(const Settings& script);

}  // namespace tv
