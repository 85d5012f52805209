#pragma once
// The process's one toast window, through which the viewer shows short notices ("保存成功！").
// The object is made on first use; the controller creates its window hidden at start-up and
// destroys it after the message loop, right before DeleteToastInstance. UI thread only.

class SDlgToast;

SDlgToast& ToastInstance();
// Deletes the toast object when there is one; the next ToastInstance makes a new one.
void DeleteToastInstance();
