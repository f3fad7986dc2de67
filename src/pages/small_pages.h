#pragma once
// The routes of the small shared pages: "/web", "/markdown", "/image_preview", "/scanner".
void registerSmallPages();
