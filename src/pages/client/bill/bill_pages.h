#pragma once
// The bill editor pages' routes.
void registerBillPages();
