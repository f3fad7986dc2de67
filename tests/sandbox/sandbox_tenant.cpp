// The tenant server's methods: users, sessions, account-set bindings and their selection.
#include "sandbox/sandbox_impl.h"

namespace sandbox {

namespace {

// "login" sets this cookie, tenantCall finds the session by it and "logout" expires it, so all
// three must use the same name.
const char *const kTenantCookie = "ziruredoduridozeva";
// This name is never set as a cookie here: "account.select" hands it out in its reply, beside the
// session id it belongs to.
const char *const kClientCookieName = "corvanesession";

// A missing key, or a row that is no object, gives an empty text, so callers compare fields
// without checking for them first.
std::string text(const json &row, const char *key)
{
    return row.is_object() && row.contains(key) ? jsonText(row[key]) : std::string();
}

bool looksLikeEmail(const std::string &s)
{
    const auto at = s.find('@');
    return at != std::string::npos && at > 0 && s.find('.', at) != std::string::npos && s.back() != '.';
}

// One more than the largest id in use: ids "3" and "7" give "8", no rows give "1". An id that does
// not start with a number makes stoll throw, and the row is passed over. The id of a removed last
// row can be given out again, so nothing may go on referring to a removed row.
std::string nextNumericId(const json &rows, const char *key)
{
    long long maxId = 0;
    for (const auto &row : rows) {
        try {
            maxId = std::max(maxId, std::stoll(text(row, key)));
        } catch (...) {
        }
    }
    return std::to_string(maxId + 1);
}

// A binding as the client sees it: the binding password only for its administrator.
json visibleBinding(const json &b)
{
    json out = b;
    // The type is tested before get<bool>(), which throws on anything but a boolean. A missing or
    // differently typed is_admin counts as not being the administrator. Only the copy loses its
    // token, the stored binding keeps it.
    if (!(out.contains("is_admin") && out["is_admin"].is_boolean() && out["is_admin"].get<bool>()))
        out.erase("bind_token");
    return out;
}

} // namespace

// Points into the stored array, so a caller can change the record in place. The pointer holds only
// until a user is added or removed.
json *SandboxServer::Impl::findUser(const std::string &id)
{
    for (auto &u : users)
        if (text(u, "id") == id)
            return &u;
    return nullptr;
}

// An empty id must find nothing: a session with no account set selected has one, and it would
// otherwise match a row lacking the key, which text() reads as empty too. The pointer holds until
// a binding is added or erased.
json *SandboxServer::Impl::findBinding(const std::string &bindId)
{
    if (bindId.empty())
        return nullptr;
    for (auto &b : bindings)
        if (text(b, "account_bind_id") == bindId)
            return &b;
    return nullptr;
}

json SandboxServer::Impl::bindRow(const json &binding) const
{
    return visibleBinding(binding);
}

// The reply of both "login" and "session.check". Every key is present even when the user or the
// binding is gone: texts are then empty, the state and counts 0, the flag false.
json SandboxServer::Impl::sessionRecord(const std::string &sid, const TenantSession &s)
{
    const json *user = findUser(s.userId);
    const json *bind = findBinding(s.accountBindId);
    json r = json::object();
    r["session_id"] = sid;
    r["account_bind_id"] = bind ? text(*bind, "account_bind_id") : "";
    r["account_code"] = bind ? text(*bind, "account_code") : "";
    r["account_name"] = bind ? text(*bind, "account_name") : "";
    r["account_avatar_url"] = bind ? text(*bind, "account_avatar_url") : "";
    r["customer_code"] = user ? text(*user, "customer_code") : "";
    r["customer_name"] = user ? text(*user, "customer_name") : "";
    r["customer_state"] = user && user->contains("customer_state") ? (*user)["customer_state"] : json(0);
    r["customer_avatar_url"] = user ? text(*user, "customer_avatar_url") : "";
    int waiting = 0, bound = 0;
    for (const auto &b : bindings) {
        // State 0, or none, counts as waiting and every other state as bound, the suspended ones
        // included: bindings in states 0, 1 and 2 give 1 waiting and 2 bound.
        if (text(b, "saas_user_id") != s.userId)
            continue;
        (b.value("bind_state", json(0)) == json(0) ? waiting : bound) += 1;
    }
    r["binding_account_count"] = waiting;
    r["bound_account_count"] = bound;
    r["message_notify"] = user && user->contains("message_notify") ? (*user)["message_notify"] : json(false);
    return r;
}

// The first step that knows the method answers it: fixed replies, methods open to anyone, the
// session check, the named methods of a signed-in user, then generic storage by entity and verb. A
// method placed after the session check can rely on `session` and `user`.
Reply SandboxServer::Impl::tenantCall(Call &c)
{
    const std::string &m = c.method;
    // value() throws on JSON that is not an object, so any other body is read as an empty object.
    const json body = c.body.is_object() ? c.body : json::object();

    const auto cookie = c.cookies.find(kTenantCookie);
    // The end iterator stands for "no session", whether the cookie is missing or names a session
    // the server no longer holds.
    const auto sit = cookie == c.cookies.end() ? tenantSessions.end() : tenantSessions.find(cookie->second);
    // These methods get a fixed reply even without a session. The list has to agree with the
    // methods handled before the session check below.
    const bool open = m == "login" || m == "register_by_email" || m == "resetpassword.send_email"
        || m == "install_file.get" || m == "session.check";
    // A reply fixed by a test or a fixture wins, behind the same session check as the method.
    if (auto it = tenantConfigs.find(m); it != tenantConfigs.end() && (open || sit != tenantSessions.end()))
        return okReply(it->second);

    // ---- methods open without a session ----
    if (m == "login") {
        const std::string code = c.text("user_code");
        // Both sides are compared in lower case, so the letter case of the password's hex digits
        // does not matter.
        const std::string password = lower(c.text("password"));
        json *user = nullptr;
        // The first user in stored order that matches in any of the three ways is taken. An empty
        // code matches nobody, and the number code counts only for a user whose
        // allow_number_code_login is true.
        for (auto &u : users) {
            const bool byCode = !code.empty() && text(u, "code") == code;
            const bool byEmail = !code.empty() && !text(u, "email").empty() && lower(text(u, "email")) == lower(code);
            const bool byNumber = !code.empty() && text(u, "number_code") == code
                && u.value("allow_number_code_login", json(false)) == json(true);
            if (byCode || byEmail || byNumber) {
                user = &u;
                break;
            }
        }
        if (!user)
            return failReply(1, "用户信息不存在");
        if (lower(text(*user, "password")) != password)
            return failReply(1, "用户密码不正确");
        // A user without the key counts as active. "register_by_email" stores false, so a newly
        // registered user is stopped here even with the right password.
        if (user->value("active", json(true)) == json(false))
            return failReply(1, "账号未激活，请检查邮件并激活账号");
        TenantSession s;
        s.userId = text(*user, "id");
        // The stored session's binding stays selected when it is still the user's and usable.
        std::string bindId = c.text("account_bind_id");
        // The default is used only when the client names no binding. If it names one that fails
        // the check below, the login still succeeds, with no account set selected.
        if (bindId.empty())
            bindId = text(*user, "default_account_bind_id");
        if (const json *b = findBinding(bindId); b && text(*b, "saas_user_id") == s.userId
            && b->value("bind_state", json(0)) == json(1))
            s.accountBindId = bindId;
        const std::string sid = newSessionId();
        tenantSessions[sid] = s;
        Reply r = okReply(sessionRecord(sid, s));
        r.headers.emplace_back("Set-Cookie", std::string(kTenantCookie) + "=" + sid + "; Path=/; HttpOnly");
        return r;
    }
    if (m == "register_by_email") {
        const std::string email = lower(c.text("email"));
        const std::string password = lower(c.text("password"));
        if (!looksLikeEmail(email))
            return failReply(1, "注册邮箱格式不正确");
        // 32 is the length of an MD5 written in hex, the form in which passwords are stored and
        // compared.
        if (password.size() != 32)
            return failReply(1, "注册密码不正确");
        // `email` is already in lower case, so addresses that differ only in letter case count as
        // the same one.
        for (const auto &u : users)
            if (lower(text(u, "email")) == email)
                return failReply(1, "该邮箱已被注册");
        json u = json::object();
        u["id"] = nextNumericId(users, "id");
        u["code"] = email;
        u["name"] = "";
        u["email"] = email;
        u["password"] = password;
        u["active"] = false;
        users.push_back(std::move(u));
        return okNoData();
    }
    // No mail is sent: the reply only tells whether a user has the address.
    if (m == "resetpassword.send_email") {
        const std::string email = lower(c.text("email"));
        if (!looksLikeEmail(email))
            return failReply(1, "邮箱格式不正确");
        for (const auto &u : users)
            if (lower(text(u, "email")) == email)
                return okNoData();
        return failReply(1, "该邮箱没有绑定账号");
    }
    if (m == "install_file.get")
        return installFile.empty() ? okNoData() : okReply(installFile);

    // Having no session is a success without data here, not a refusal, so this must stay ahead of
    // the session check.
    if (m == "session.check") {
        if (sit == tenantSessions.end())
            return okNoData();
        return okReply(sessionRecord(sit->first, sit->second));
    }
    if (sit == tenantSessions.end())
        return failReply(tenantNoSessionErrcode, "请先登录");
    // A copy, because "logout" erases the map entry that holds the key. `session` is a reference,
    // so that a selection made below stays in the stored session.
    const std::string sid = sit->first;
    TenantSession &session = sit->second;
    // A session whose user is no longer stored is refused just like a missing one.
    json *user = findUser(session.userId);
    if (!user)
        return failReply(tenantNoSessionErrcode, "请先登录");

    // ---- methods of a signed-in user ----
    if (m == "logout") {
        // The account-set sessions opened from this login end with it. erase() returns the next
        // entry, so the loop steps on by itself only when it keeps one.
        for (auto it = clientSessions.begin(); it != clientSessions.end();)
            it = it->second.tenantSessionId == sid ? clientSessions.erase(it) : std::next(it);
        tenantSessions.erase(sid);
        Reply r = okNoData();
        r.headers.emplace_back("Set-Cookie", std::string(kTenantCookie) + "=; Path=/; Max-Age=0");
        return r;
    }
    if (m == "account.select") {
        const std::string bindId = c.text("account_bind_id");
        json *b = findBinding(bindId);
        // Another user's binding gets the same answer as one that does not exist.
        if (!b || text(*b, "saas_user_id") != session.userId)
            return failReply(1, "账套绑定不存在");
        const json state = b->value("bind_state", json(0));
        if (state == json(0))
            return failReply(1, "此账套还未通过审核");
        if (state == json(2))
            return failReply(1, "此账套已暂停使用");
        const std::string previous = c.text("client_session_id");
        // Selecting again replaces the client's earlier account-set session, but only one opened
        // from this same login; an unknown or foreign id is ignored.
        if (auto it = clientSessions.find(previous); it != clientSessions.end() && it->second.tenantSessionId == sid)
            clientSessions.erase(it);
        const std::string clientSid = newSessionId();
        // The new session records its login and its binding, which is how "logout" and
        // "account.unbind" find it to end it.
        clientSessions[clientSid] = ClientSession{sid, bindId};
        // From the next call on, the administrator's rights and the session record follow this
        // selection.
        session.accountBindId = bindId;
        json data = json::object();
        data["client_http_url"] = clientBaseUrl();
        data["client_session_name"] = kClientCookieName;
        data["client_session_id"] = clientSid;
        return okReply(std::move(data));
    }
    // The administrator of the selected account set may read and manage its users' bindings.
    const json *selected = findBinding(session.accountBindId);
    // Rights come from the selected binding alone: an administrator of two account sets manages
    // only the users of the one selected now.
    const auto administers = [&](const json &b) {
        return selected && selected->value("is_admin", json(false)) == json(true)
            && text(*selected, "account_id") == text(b, "account_id");
    };
    // The row is taken by value, so the user's name and email are added to a copy and never reach
    // the stored binding.
    const auto withUser = [&](json row) {
        const json *owner = findUser(text(row, "saas_user_id"));
        row["user_name"] = owner ? text(*owner, "name") : "";
        row["user_email"] = owner ? text(*owner, "email") : "";
        return row;
    };
    if (m == "account_bind.get") {
        std::string id = c.text("id");
        if (id.empty())
            id = c.text("account_bind_id");
        const json *b = findBinding(id);
        // Readable by its owner or by the administrator of its account set; for others it does not
        // exist.
        if (!b || (text(*b, "saas_user_id") != session.userId && !administers(*b)))
            return failReply(1, "账套绑定不存在");
        return okReply(withUser(bindRow(*b)));
    }
    if (m == "account_bind.pass" || m == "account_bind.cancel" || m == "account_bind.admin") {
        std::string id = c.text("account_bind_id");
        if (id.empty())
            id = c.text("id");
        json *b = findBinding(id);
        if (!b)
            return failReply(1, "账套绑定不存在");
        if (!administers(*b))
            return failReply(1, "没有管理该账套的权限");
        // Passing sets state 1, which "account.select" accepts; cancelling sets it back to 0,
        // which it refuses as not yet approved.
        if (m == "account_bind.pass")
            (*b)["bind_state"] = 1;
        else if (m == "account_bind.cancel")
            (*b)["bind_state"] = 0;
        else
            (*b)["is_admin"] = body.value("is_admin", json(false)) == json(true);
        return okNoData();
    }
    // The rows are built anew from the bindings on each call and put into generic storage, whose
    // "list" then applies the request to them. Changes to bindings therefore show at once, and
    // rows stored under this name by other means are overwritten.
    if (m == "saas_user_bind.list") {
        if (!selected || selected->value("is_admin", json(false)) != json(true))
            return failReply(1, "没有管理该账套的权限");
        json rows = json::array();
        int authorized = 0;
        for (const auto &b : bindings) {
            if (!administers(b))
                continue;
            json row = json::object();
            row["id"] = text(b, "account_bind_id");
            row["bind_user_code"] = text(b, "bind_user_code");
            row["bind_user_name"] = text(b, "bind_user_name");
            const json full = withUser(b);
            row["user_name"] = full["user_name"];
            row["user_email"] = full["user_email"];
            row["created_at"] = text(b, "created_at");
            row["state"] = b.value("bind_state", json(0));
            row["is_admin"] = b.value("is_admin", json(false));
            // Counted over all the account set's bindings before the list is made, so the total
            // does not depend on what the request asks to see.
            authorized += row["state"] == json(1) ? 1 : 0;
            rows.push_back(std::move(row));
        }
        tenantEntities.setRows("saas_user_bind", std::move(rows));
        Reply r = *tenantEntities.call("saas_user_bind", "list", body);
        const json *account = nullptr;
        for (const auto &a : accounts)
            if (text(a, "account_id") == text(*selected, "account_id"))
                account = &a;
        r.body["extra"]["max_user_count"] = account ? account->value("max_user_count", json(0)) : json(0);
        r.body["extra"]["authorized_count"] = authorized;
        return r;
    }
    if (m == "account.set") {
        const std::string accountId = c.text("id");
        bool allowed = false;
        // Any of the user's administrator bindings to this account set will do, selected or not,
        // unlike the methods that use administers().
        for (const auto &b : bindings)
            allowed = allowed || (text(b, "saas_user_id") == session.userId && text(b, "account_id") == accountId
                                  && b.value("is_admin", json(false)) == json(true));
        if (!allowed)
            return failReply(1, "没有修改该账套的权限");
        const json data = body.value("data", json::object());
        // A key is changed only when it is listed in "fields", present in "data" and one of the
        // permitted names. Others are skipped without an error.
        for (const auto &f : body.value("fields", json::array())) {
            const std::string key = jsonText(f);
            if (!data.contains(key) || (key != "account_name" && key != "account_avatar_url" && key != "static_file_id"
                                        && key != "name" && key != "avatar_url" && key != "bind_token"))
                continue;
            // The client names the account set's own keys without their "account_" prefix.
            const std::string stored = key == "name" ? "account_name" : key == "avatar_url" ? "account_avatar_url" : key;
            // Bindings carry their own copies of the account set's data, so both places are
            // written. With fields ["name"] and data {"name": "A"}, account_name becomes "A" in
            // each binding and in the account set itself.
            for (auto &b : bindings)
                if (text(b, "account_id") == accountId)
                    b[stored] = data[key];
            for (auto &a : accounts)
                if (text(a, "account_id") == accountId)
                    a[stored] = data[key];
        }
        json reply = json::object();
        reply["id"] = accountId;
        return okReply(std::move(reply));
    }
    if (m == "saas_userinfo.set") {
        const json data = body.value("data", json::object());
        // Every key not excluded below is stored as sent, and one the user did not have yet is
        // added.
        for (const auto &f : body.value("fields", json::array())) {
            const std::string key = jsonText(f);
            // Identity and credentials are not changed through the profile.
            if (!data.contains(key) || key == "id" || key == "code" || key == "password" || key == "email"
                || key == "number_code" || key == "open_id" || key == "is_admin")
                continue;
            (*user)[key] = data[key];
        }
        json reply = json::object();
        reply["id"] = session.userId;
        return okReply(std::move(reply));
    }
    if (m == "passwd.reset") {
        // The signed-in user's new password, as the client sends it: the lower-case hex MD5.
        const std::string password = lower(c.text("password"));
        // Checked after lowering, so upper-case hex digits are accepted too. Sessions already open
        // stay open.
        if (password.size() != 32 || password.find_first_not_of("0123456789abcdef") != std::string::npos)
            return failReply(1, "密码格式不正确");
        (*user)["password"] = password;
        return okNoData();
    }
    if (m == "account_bind.list") {
        json rows = json::array();
        // Lists the user's bindings in every state, waiting and suspended ones too.
        for (const auto &b : bindings)
            if (text(b, "saas_user_id") == session.userId)
                rows.push_back(bindRow(b));
        return okReply(std::move(rows));
    }
    if (m == "saas_userinfo.get") {
        // Works on a copy, from which the password and the server's own keys are removed before it
        // goes out.
        json u = *user;
        u.erase("password");
        u.erase("active");
        u.erase("default_account_bind_id");
        const json *b = findBinding(session.accountBindId);
        // Being administrator belongs to the selected binding, not to the user, so this replaces
        // any is_admin in the user's row. With nothing selected it is false.
        u["is_admin"] = b && b->value("is_admin", json(false)) == json(true);
        u["bind_user_id"] = b ? text(*b, "bind_user_id") : "";
        u["bind_user_code"] = b ? text(*b, "bind_user_code") : "";
        u["bind_user_name"] = b ? text(*b, "bind_user_name") : "";
        return okReply(std::move(u));
    }
    // Joins the signed-in user to a staff member of an account set: the set is found by its code,
    // its token must match exactly, and the staff code must be among its users.
    if (m == "account.bind") {
        const std::string accountCode = c.text("account_code");
        const std::string userCode = c.text("user_code");
        const std::string token = c.text("bind_token");
        const std::string reason = c.text("bind_reason");
        if (accountCode.empty() || userCode.empty() || token.empty() || reason.empty())
            return failReply(1, "绑定信息不完整");
        const json *account = nullptr;
        for (const auto &a : accounts)
            if (text(a, "account_code") == accountCode)
                account = &a;
        if (!account)
            return failReply(1, "账套不存在");
        if (text(*account, "bind_token") != token)
            return failReply(1, "绑定口令不正确");
        const json *staff = nullptr;
        if (account->contains("users") && (*account)["users"].is_array())
            for (const auto &s : (*account)["users"])
                if (text(s, "code") == userCode)
                    staff = &s;
        if (!staff)
            return failReply(1, "员工编号不存在");
        // A binding in any state blocks a second one to the same account set, even while it still
        // waits for approval.
        for (const auto &b : bindings)
            if (text(b, "saas_user_id") == session.userId && text(b, "account_code") == accountCode)
                return failReply(1, "已经绑定过该账套");
        json b = json::object();
        b["account_bind_id"] = nextNumericId(bindings, "account_bind_id");
        // These are copied into the binding, with an empty text for a key the account set lacks;
        // "account.set" keeps the names and the avatar in step later.
        for (const char *key : {"account_id", "account_code", "account_name", "account_avatar_url", "customer_id",
                                "customer_name", "service_email", "service_tel", "download_base_url"})
            b[key] = text(*account, key);
        // The binding starts as waiting, so it cannot be selected until "account_bind.pass"
        // approves it.
        b["bind_state"] = 0;
        b["bind_user_id"] = text(*staff, "id");
        b["bind_user_code"] = text(*staff, "code");
        b["bind_user_name"] = text(*staff, "name");
        b["bind_reason"] = reason;
        b["created_at"] = serverNow(opt.today);
        b["is_admin"] = false;
        b["is_demo"] = false;
        b["saas_user_id"] = session.userId;
        b["mobile_ui_list"] = account->value("mobile_ui_list", json::array());
        b["custom_mobile_ui"] = account->value("custom_mobile_ui", json::object());
        json data = json::object();
        // Taken before the binding is moved into the array, which leaves `b` empty.
        data["account_bind_id"] = b["account_bind_id"];
        bindings.push_back(std::move(b));
        return okReply(std::move(data));
    }
    if (m == "bind_by_email") {
        const std::string email = lower(c.text("email"));
        if (!looksLikeEmail(email))
            return failReply(1, "邮箱格式不正确");
        // The user's own present address is accepted; only another user's is refused. The new one
        // is kept as pending_email, so "email", by which login finds the user, does not change
        // here.
        for (const auto &u : users)
            if (text(u, "id") != session.userId && lower(text(u, "email")) == email)
                return failReply(1, "该邮箱已绑定其他账号");
        (*user)["pending_email"] = email;
        return okNoData();
    }
    if (m == "account.unbind") {
        const std::string bindId = c.text("account_bind_id");
        for (std::size_t i = 0; i < bindings.size(); ++i) {
            // The owner may remove the binding, and so may the administrator of its account set.
            if (text(bindings[i], "account_bind_id") != bindId
                || (text(bindings[i], "saas_user_id") != session.userId && !administers(bindings[i])))
                continue;
            // Erasing shifts the later bindings, so `selected` and other pointers into the array
            // must not be used from here on. The cleanup below needs only the id, and the return
            // ends the loop over the changed array.
            bindings.erase(i);
            // Goes through every login, not just this one: an administrator may be removing the
            // binding another user has selected.
            for (auto &[id, s] : tenantSessions)
                if (s.accountBindId == bindId)
                    s.accountBindId.clear();
            for (auto it = clientSessions.begin(); it != clientSessions.end();)
                it = it->second.accountBindId == bindId ? clientSessions.erase(it) : std::next(it);
            return okNoData();
        }
        return failReply(1, "账套绑定不存在");
    }
    if (m == "file.upload")
        return fileUpload(c);

    // The split is at the last dot: "mptessary_bind.list" gives the entity "mptessary_bind" and
    // the verb "list". A name that starts with its only dot has no entity and is not looked up.
    const auto dot = m.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        const std::string entity = m.substr(0, dot);
        std::string verb = m.substr(dot + 1);
        // Requests that wait for approval (mini-program bindings): pass, cancel, unbind, notify.
        json b = body;
        // Both become the store's "state" verb with the value filled in: "pass" sends state 1 and
        // "cancel" state 0, whatever state the request carried.
        if (verb == "pass" || verb == "cancel") {
            b["state"] = verb == "pass" ? 1 : 0;
            verb = "state";
        } else if (verb == "unbind") {
            verb = "del";
        } else if (verb == "message_notify") {
            // Handled here by changing the stored row in place; only a boolean true turns the
            // notice on, anything else turns it off.
            json *row = tenantEntities.find(entity, c.text("id"));
            if (!row)
                return noSuchRecordReply();
            (*row)["message_notify"] = body.value("message_notify", json(false)) == json(true);
            return okNoData();
        }
        // An empty result means the store does not serve this verb, and the call goes on to the
        // reply for unknown methods.
        if (auto r = tenantEntities.call(entity, verb, b))
            return *r;
    }
    return unansweredReply("未知的方法: " + m);
}

} // namespace sandbox
