#pragma once
// Dialog and menu templates: the program's window resources in one declarative
// form. A template file (res/dialogs/*.cpp, res/menus/*.cpp) registers tables:
//
//     KV_DIALOG_TEMPLATE(ConfigThreshold, {143, "Reference values", 220, 160, {
//         {1067, kv::Ctl::Edit, ES_NUMBER, "", 60, 20, 40, 14},
//         {IDOK, kv::Ctl::Button, BS_DEFPUSHBUTTON, "OK", 40, 130, 50, 14},
//     }});
//
// Rectangles are dialog units (x, y, width, height): a quarter of the dialog
// font's average character width and an eighth of its height. Texts are UTF-8
// fallback texts, shown until the window applies its language texts.
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Types.h"

namespace kv {

enum class Ctl {
    Button,     // push, default push, check box, radio, group box, owner-drawn (style decides)
    Static,     // text, or an image with SS_BITMAP / SS_ICON
    Edit,
    RichEdit,   // plain text
    ComboBox,
    ListBox,
    ListCtrl,   // report view
    DateTime,
    Spin,
    ScrollBar,
    Progress,
    Tab,
    Custom,     // an empty child window for painting
};

struct ControlTemplate {
    int id;
    Ctl kind;
    DWORD style;
    const char* text;
    int x, y, cx, cy;
    DWORD exStyle = 0;
    bool hidden = false;
};

struct DialogTemplate {
    UINT id;
    const char* caption;
    int cx, cy;  // client size in dialog units
    std::vector<ControlTemplate> controls;
    DWORD style = 0;
    int fontPoints = 9;
};

// A menu item: a command (id > 0), a separator (id 0, no text) or a pop-up
// (id 0 with children).
struct MenuItemTemplate {
    UINT id;
    const char* text;
    std::vector<MenuItemTemplate> items = {};
    bool grayed = false;
};

struct MenuTemplate {
    UINT id;
    std::vector<MenuItemTemplate> items;
};

template <class T>
class TemplateRegistry {
public:
    static TemplateRegistry& Get() {
        static TemplateRegistry r;
        return r;
    }
    void Add(const T& t) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_items[t.id] = t;
    }
    const T* Find(UINT id) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_items.find(id);
        return it == m_items.end() ? nullptr : &it->second;
    }

private:
    std::mutex m_mutex;
    std::unordered_map<UINT, T> m_items;
};

inline void RegisterDialogTemplate(const DialogTemplate& t) { TemplateRegistry<DialogTemplate>::Get().Add(t); }
inline const DialogTemplate* FindDialogTemplate(UINT id) { return TemplateRegistry<DialogTemplate>::Get().Find(id); }
inline void RegisterMenuTemplate(const MenuTemplate& t) { TemplateRegistry<MenuTemplate>::Get().Add(t); }
inline const MenuTemplate* FindMenuTemplate(UINT id) { return TemplateRegistry<MenuTemplate>::Get().Find(id); }

struct TemplateRegistrar {
    explicit TemplateRegistrar(const DialogTemplate& t) { RegisterDialogTemplate(t); }
    explicit TemplateRegistrar(const MenuTemplate& t) { RegisterMenuTemplate(t); }
};

}  // namespace kv

#define KV_DIALOG_TEMPLATE(name, ...) \
    static const ::kv::TemplateRegistrar kv_dialog_template_##name{::kv::DialogTemplate __VA_ARGS__}
#define KV_MENU_TEMPLATE(name, ...) \
    static const ::kv::TemplateRegistrar kv_menu_template_##name{::kv::MenuTemplate __VA_ARGS__}
