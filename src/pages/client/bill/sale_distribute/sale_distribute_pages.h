/*
 * Declares the call that registers the distribution pages' routes.
 */
#pragma once

void registerSaleDistributePages();
