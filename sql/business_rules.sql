/*
  Company database: the procedures the business-rule data modules query
  (articles, units, lots, stock, costs, prices, third parties, cash,
  receivable and payable documents). Runs after company_logic.sql.
*/
