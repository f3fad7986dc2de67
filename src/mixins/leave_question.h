#pragma once
// The question every record and bill page asks before it closes over an edit not saved.
namespace PageTexts {
inline constexpr char kLeaveQuestion[] = "数据还没有保存，确定要退出吗？";
} // namespace PageTexts
