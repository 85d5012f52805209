#pragma once
// How many processors the kernel's parallel work may use: those the calling thread is allowed
// to run on (a process started on two of eight cores gets two), at least one.

unsigned odrxUsableProcessors();
